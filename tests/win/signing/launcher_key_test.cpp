// Each launcher file holds the release keys its build names (the check itself is tests/update).
#include <gtest/gtest.h>

#include <string>

#include "core/update/release_signature.h"
#include "support/temp_dir.h"
#include "support/win/wine_paths.h"

namespace tarsel {
namespace {

std::string ReadFile(const std::wstring& path) { return test::ReadFileBytes(std::filesystem::path(path)); }

// The key's base64 body as a launcher's file holds it.
std::string KeyBody(const std::string& pem) {
  const auto parsed = ParseP256PublicKeyPem(pem);
  EXPECT_TRUE(parsed.key.has_value());
  return pem.substr(pem.find('\n') + 1, 40);
}

TEST(ReleaseKey, EachLauncherHoldsTheKeyItsBuildNames) {
  // The programs hold the key parser's own marker text, so look for the key itself.
  const std::string test_key_body =
      KeyBody(ReadFile(test::WinePath(std::string(TARSEL_SOURCE_DIR) + "/tests/keys/release-test-public.pem")));
  const std::string launcher = ReadFile(test::LauncherExe());
  const std::string key_file = TARSEL_LAUNCHER_PUBLIC_KEY_FILE;
  if (key_file.empty()) {
    EXPECT_EQ(launcher.find(test_key_body), std::string::npos);
  } else {
    EXPECT_NE(launcher.find(KeyBody(ReadFile(test::WinePath(key_file)))), std::string::npos);
  }
  const std::string unkeyed = ReadFile(test::UnkeyedLauncherExe());
  EXPECT_EQ(unkeyed.find(test_key_body), std::string::npos);
}

// A build setting naming several key files puts every one of them into the program.
TEST(ReleaseKey, ALauncherHoldsEveryKeyItsBuildNames) {
  const std::string old_key = KeyBody(ReadFile(test::WinePath(std::string(TARSEL_SOURCE_DIR) + "/tests/keys/release-test-public.pem")));
  const std::string next_key =
      KeyBody(ReadFile(test::WinePath(std::string(TARSEL_SOURCE_DIR) + "/tests/keys/release-test-next-public.pem")));
  const std::string both = ReadFile(test::TrustsBothKeysLauncherExe());
  EXPECT_NE(both.find(old_key), std::string::npos);
  EXPECT_NE(both.find(next_key), std::string::npos);
  const std::string next_only = ReadFile(test::TrustsNextKeyLauncherExe());
  EXPECT_EQ(next_only.find(old_key), std::string::npos);
  EXPECT_NE(next_only.find(next_key), std::string::npos);
}

}  // namespace
}  // namespace tarsel
