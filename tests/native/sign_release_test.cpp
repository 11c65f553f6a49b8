// The operators' signing tool and the scripts around it, run as the operator runs them, checked by OpenSSL.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "core/text/base64.h"
#include "core/update/release_signature.h"
#include "native/openssl_helpers.h"
#include "support/temp_dir.h"

namespace tarsel {
namespace {

namespace fs = std::filesystem;
using test::ManifestSigns;
using test::ManifestValue;
using test::OpenSslVerifies;
using test::ReadFileBytes;
using test::ShellQuote;

const fs::path kSourceDir = TARSEL_SOURCE_DIR;
const fs::path kTestPrivateKey = kSourceDir / "tests/keys/release-test-private.pem";
const fs::path kTestPublicKey = kSourceDir / "tests/keys/release-test-public.pem";
const fs::path kNextPrivateKey = kSourceDir / "tests/keys/release-test-next-private.pem";
const fs::path kNextPublicKey = kSourceDir / "tests/keys/release-test-next-public.pem";
const fs::path kFixtures = kSourceDir / "tests/fixtures/signing";

std::string SignCommand(const fs::path& key, const std::string& version, const fs::path& exe, const fs::path& out) {
  return ShellQuote(TARSEL_SIGN_RELEASE_EXE) + " --key " + ShellQuote(key.string()) + " --version " +
         ShellQuote(version) + " --exe " + ShellQuote(exe.string()) + " --out " + ShellQuote(out.string());
}

std::string SampleExecutable() {
  std::string bytes = "MZ";
  for (int i = 0; i < 70000; ++i) bytes += static_cast<char>((i * 7919) >> 3);
  return bytes + std::string("\0\r\n\x1a", 4);
}

TEST(SignRelease, WritesAManifestThatOpenSslVerifies) {
  test::TempDir dir("sign release 签名");
  const std::string executable = SampleExecutable();
  test::WriteFileBytes(dir.path() / "new launcher.exe", executable);
  ASSERT_EQ(
      test::RunCommand(SignCommand(kTestPrivateKey, "1.0.0.3", dir.path() / "new launcher.exe", dir.path() / "app.ini"),
                       dir.path() / "log"),
      0)
      << ReadFileBytes(dir.path() / "log");

  const std::string manifest = ReadFileBytes(dir.path() / "app.ini");
  const std::string signature_text = ManifestValue(manifest, "signature");
  EXPECT_EQ(manifest, "[version]\r\ncurrentversion=1.0.0.3\r\nsignature=" + signature_text + "\r\n");
  EXPECT_EQ(signature_text.size(), 88u);
  EXPECT_TRUE(ManifestSigns(manifest, executable, kTestPublicKey));
  EXPECT_FALSE(fs::exists(dir.path() / "app.ini.partial"));

  // The core's layout is the one signed, and its decoding gives OpenSSL's bytes.
  std::string message;
  for (const auto part : SignedReleaseMessage("1.0.0.3", executable)) message += part;
  const auto signature = DecodeReleaseSignature(signature_text);
  ASSERT_TRUE(signature.has_value());
  const std::string signature_bytes(signature->begin(), signature->end());
  EXPECT_EQ(signature_bytes, test::OpenSslBase64Decode(signature_text));
  EXPECT_TRUE(OpenSslVerifies(ReadFileBytes(kTestPublicKey), message, signature_bytes));

  // What the signature binds: any other version text or any changed byte fails.
  EXPECT_FALSE(OpenSslVerifies(ReadFileBytes(kTestPublicKey), "1.0.0.4\n" + executable, signature_bytes));
  std::string changed = executable;
  changed[35000] ^= 0x01;
  EXPECT_FALSE(OpenSslVerifies(ReadFileBytes(kTestPublicKey), "1.0.0.3\n" + changed, signature_bytes));
}

// While the release key changes, one manifest carries a signature by each key: the old key's where every launcher
// looks, the new key's beside it.
TEST(SignRelease, SignsWithTwoKeys) {
  test::TempDir dir("two keys");
  const std::string executable = SampleExecutable();
  test::WriteFileBytes(dir.path() / "new.exe", executable);
  ASSERT_EQ(test::RunCommand(SignCommand(kTestPrivateKey, "1.0.0.3", dir.path() / "new.exe", dir.path() / "app.ini") +
                                 " --key " + ShellQuote(kNextPrivateKey.string()),
                             dir.path() / "log"),
            0)
      << ReadFileBytes(dir.path() / "log");
  const std::string manifest = ReadFileBytes(dir.path() / "app.ini");
  EXPECT_EQ(manifest, "[version]\r\ncurrentversion=1.0.0.3\r\nsignature=" + ManifestValue(manifest, "signature") +
                          "\r\nsignature2=" + ManifestValue(manifest, "signature2") + "\r\n");
  EXPECT_TRUE(ManifestSigns(manifest, executable, kTestPublicKey, "signature"));
  EXPECT_TRUE(ManifestSigns(manifest, executable, kNextPublicKey, "signature2"));
  EXPECT_FALSE(ManifestSigns(manifest, executable, kNextPublicKey, "signature"));
  EXPECT_FALSE(ManifestSigns(manifest, executable, kTestPublicKey, "signature2"));

  // A third key, or one key twice, is refused and writes nothing.
  const std::string earlier = manifest;
  const std::string base = SignCommand(kTestPrivateKey, "1.0.0.4", dir.path() / "new.exe", dir.path() / "app.ini");
  EXPECT_NE(test::RunCommand(base + " --key " + ShellQuote(kNextPrivateKey.string()) + " --key " +
                                 ShellQuote(kNextPrivateKey.string()),
                             dir.path() / "log"),
            0);
  EXPECT_NE(ReadFileBytes(dir.path() / "log").find("at most 2"), std::string::npos) << ReadFileBytes(dir.path() / "log");
  EXPECT_NE(test::RunCommand(base + " --key " + ShellQuote(kTestPrivateKey.string()), dir.path() / "log"), 0);
  EXPECT_NE(ReadFileBytes(dir.path() / "log").find("given twice"), std::string::npos) << ReadFileBytes(dir.path() / "log");
  EXPECT_EQ(ReadFileBytes(dir.path() / "app.ini"), earlier);
}

TEST(SignRelease, ReplacesAnEarlierManifest) {
  test::TempDir dir;
  test::WriteFileBytes(dir.path() / "new.exe", "MZ new");
  test::WriteFileBytes(dir.path() / "app.ini", "[version]\r\ncurrentversion=1.0.0.2\r\n");
  ASSERT_EQ(test::RunCommand(SignCommand(kTestPrivateKey, "1.0.0.3", dir.path() / "new.exe", dir.path() / "app.ini"),
                             dir.path() / "log"),
            0);
  const std::string manifest = ReadFileBytes(dir.path() / "app.ini");
  EXPECT_EQ(ManifestValue(manifest, "currentversion"), "1.0.0.3");
  EXPECT_TRUE(ManifestSigns(manifest, "MZ new", kTestPublicKey));
}

// Every refusal leaves an earlier manifest exactly as it was and no partial file beside it.
TEST(SignRelease, RefusesBadInputAndWritesNothing) {
  test::TempDir dir;
  const fs::path exe = dir.path() / "new.exe";
  const fs::path empty = dir.path() / "empty.exe";
  const fs::path out = dir.path() / "app.ini";
  test::WriteFileBytes(exe, "MZ new");
  test::WriteFileBytes(empty, "");
  ASSERT_EQ(test::RunCommand("openssl genpkey -algorithm EC -pkeyopt ec_paramgen_curve:P-384 -out " +
                                 ShellQuote((dir.path() / "p384.pem").string()),
                             dir.path() / "log"),
            0);
  ASSERT_EQ(test::RunCommand("openssl genpkey -algorithm RSA -pkeyopt rsa_keygen_bits:1024 -out " +
                                 ShellQuote((dir.path() / "rsa.pem").string()),
                             dir.path() / "log"),
            0);
  const std::string earlier = "[version]\r\ncurrentversion=1.0.0.2\r\n";
  const std::string tool = ShellQuote(TARSEL_SIGN_RELEASE_EXE);
  struct Case {
    const char* what;
    std::string command;
    const char* says;
  };
  const Case cases[] = {
      {"no --out",
       tool + " --key " + ShellQuote(kTestPrivateKey.string()) + " --version 1.0.0.3 --exe " + ShellQuote(exe.string()),
       "--out is missing"},
      {"unknown option", SignCommand(kTestPrivateKey, "1.0.0.3", exe, out) + " --force", "unexpected argument"},
      {"public key", SignCommand(kTestPublicKey, "1.0.0.3", exe, out), "no private key"},
      {"P-384 key", SignCommand(dir.path() / "p384.pem", "1.0.0.3", exe, out), "P-256"},
      {"RSA key", SignCommand(dir.path() / "rsa.pem", "1.0.0.3", exe, out), "P-256"},
      {"no key file", SignCommand(dir.path() / "missing.pem", "1.0.0.3", exe, out), "cannot open the key file"},
      {"no executable", SignCommand(kTestPrivateKey, "1.0.0.3", dir.path() / "missing.exe", out),
       "cannot open the executable"},
      {"empty executable", SignCommand(kTestPrivateKey, "1.0.0.3", empty, out), "is empty"},
      {"empty version", SignCommand(kTestPrivateKey, "", exe, out), "--version is missing"},
      {"blank before", SignCommand(kTestPrivateKey, " 1.0.0.3", exe, out), "blank"},
      {"blank after", SignCommand(kTestPrivateKey, "1.0.0.3 ", exe, out), "blank"},
      {"quoted", SignCommand(kTestPrivateKey, "\"1.0.0.3\"", exe, out), "quotation mark"},
      {"line break", SignCommand(kTestPrivateKey, "1.0.0.3\r", exe, out), "printable ASCII"},
      {"not ASCII", SignCommand(kTestPrivateKey, "1.0.0.3版", exe, out), "printable ASCII"},
      {"no such folder", SignCommand(kTestPrivateKey, "1.0.0.3", exe, dir.path() / "no folder" / "app.ini"),
       "cannot write"},
  };
  for (const auto& c : cases) {
    test::WriteFileBytes(out, earlier);
    EXPECT_NE(test::RunCommand(c.command, dir.path() / "log"), 0) << c.what;
    const std::string log = ReadFileBytes(dir.path() / "log");
    EXPECT_NE(log.find(c.says), std::string::npos) << c.what << ": " << log;
    EXPECT_EQ(ReadFileBytes(out), earlier) << c.what;
    EXPECT_FALSE(fs::exists(dir.path() / "app.ini.partial")) << c.what;
  }
}

TEST(MakeReleaseKey, MakesAPairTheToolAndTheLauncherTake) {
  test::TempDir dir("release key");
  const fs::path name = dir.path() / "release";
  const std::string script = ShellQuote((kSourceDir / "tools/make-release-key.sh").string());
  ASSERT_EQ(test::RunCommand(script + " " + ShellQuote(name.string()), dir.path() / "log"), 0)
      << ReadFileBytes(dir.path() / "log");
  const fs::path private_key = dir.path() / "release-private.pem";
  const fs::path public_key = dir.path() / "release-public.pem";
  EXPECT_EQ(fs::status(private_key).permissions() & (fs::perms::group_all | fs::perms::others_all), fs::perms::none);
  EXPECT_TRUE(ParseP256PublicKeyPem(ReadFileBytes(public_key)).key.has_value());

  test::WriteFileBytes(dir.path() / "new.exe", SampleExecutable());
  ASSERT_EQ(test::RunCommand(SignCommand(private_key, "2.0.0.0", dir.path() / "new.exe", dir.path() / "app.ini"),
                             dir.path() / "log"),
            0);
  const std::string manifest = ReadFileBytes(dir.path() / "app.ini");
  EXPECT_TRUE(ManifestSigns(manifest, SampleExecutable(), public_key));
  EXPECT_FALSE(ManifestSigns(manifest, SampleExecutable(), kTestPublicKey));

  // A second run never overwrites a key.
  const std::string private_text = ReadFileBytes(private_key);
  EXPECT_NE(test::RunCommand(script + " " + ShellQuote(name.string()), dir.path() / "log"), 0);
  EXPECT_EQ(ReadFileBytes(private_key), private_text);
}

// The Windows tests check committed fixtures; the script that made them must still make valid ones, and the
// committed ones must still be valid.
TEST(SigningFixtures, TheScriptRemakesValidFixtures) {
  test::TempDir dir("signing fixtures");
  ASSERT_EQ(test::RunCommand("SIGN_RELEASE=" + ShellQuote(TARSEL_SIGN_RELEASE_EXE) + " " +
                                 ShellQuote((kFixtures / "make-fixtures.sh").string()) + " " +
                                 ShellQuote(dir.path().string()),
                             dir.path() / "log"),
            0)
      << ReadFileBytes(dir.path() / "log");
  for (const fs::path& folder : {dir.path(), kFixtures}) {
    const std::string release = ReadFileBytes(folder / "release.bin");
    EXPECT_EQ(release, ReadFileBytes(kFixtures / "release.bin"));
    ASSERT_EQ(release.size(), 4096u);
    EXPECT_EQ(release[10], '\n');
    EXPECT_EQ(release[13], '\r');
    const std::string manifest = ReadFileBytes(folder / "app.ini");
    EXPECT_EQ(ManifestValue(manifest, "currentversion"), "1.0.0.3") << folder;
    EXPECT_TRUE(ManifestSigns(manifest, release, kTestPublicKey)) << folder;
    const std::string other = ReadFileBytes(folder / "other-key.ini");
    EXPECT_EQ(test::OpenSslBase64Decode(ManifestValue(other, "signature")).size(), 64u);
    EXPECT_FALSE(ManifestSigns(other, release, kTestPublicKey)) << folder;
    const std::string next = ReadFileBytes(folder / "next-key.ini");
    EXPECT_TRUE(ManifestSigns(next, release, kNextPublicKey)) << folder;
    EXPECT_EQ(ManifestValue(next, "signature2"), "") << folder;
    const std::string both = ReadFileBytes(folder / "both-keys.ini");
    EXPECT_TRUE(ManifestSigns(both, release, kTestPublicKey, "signature")) << folder;
    EXPECT_TRUE(ManifestSigns(both, release, kNextPublicKey, "signature2")) << folder;
    EXPECT_EQ(ManifestValue(ReadFileBytes(folder / "unsigned.ini"), "signature"), "") << folder;
    const std::string old_and_malformed = ReadFileBytes(folder / "old-and-malformed.ini");
    EXPECT_TRUE(ManifestSigns(old_and_malformed, release, kTestPublicKey, "signature")) << folder;
    EXPECT_FALSE(DecodeReleaseSignature(ManifestValue(old_and_malformed, "signature2")).has_value()) << folder;
    const std::string malformed_and_next = ReadFileBytes(folder / "malformed-and-next.ini");
    EXPECT_FALSE(DecodeReleaseSignature(ManifestValue(malformed_and_next, "signature")).has_value()) << folder;
    EXPECT_TRUE(ManifestSigns(malformed_and_next, release, kNextPublicKey, "signature2")) << folder;
  }
}

}  // namespace
}  // namespace tarsel
