// A change of release key as players meet it, under Wine with the built launchers: launchers that trust the old
// key, the new key or both, offered 1.0.0.3 with the signatures a manifest may carry. A launcher takes the release
// when a key it trusts signed it (and the new copy then takes over the old file's name); otherwise it says
// "更新文件校验失败!", after the download, or at once when no signature could be accepted by any key.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/update/release_signature.h"
#include "support/recording_http_host.h"
#include "support/win/dialog_answerer.h"
#include "support/win/launcher_process.h"
#include "support/win/release_signing.h"
#include "support/win/whole_start.h"
#include "support/win/wine_paths.h"

namespace tarsel {
namespace {

namespace fs = std::filesystem;
using test::ScriptedAnswer;

enum class Signer { kOld, kNew, kThird, kMalformed };
enum class Outcome { kUpdates, kRefusedAfterDownload, kRefusedBeforeDownload };

struct RotationCase {
  const char* name;
  std::wstring (*launcher)();
  std::vector<Signer> signatures;  // "signature", then "signature2"
  Outcome outcome;
};

std::string ManifestSignedBy(const std::vector<Signer>& signers, const std::string& executable) {
  std::string text = "[version]\r\ncurrentversion=1.0.0.3\r\n";
  for (size_t i = 0; i < signers.size(); ++i) {
    std::string value;
    switch (signers[i]) {
      case Signer::kOld: value = test::SignRelease(test::TestReleaseKey(), "1.0.0.3", executable); break;
      case Signer::kNew: value = test::SignRelease(test::NextReleaseKey(), "1.0.0.3", executable); break;
      case Signer::kThird: value = test::SignRelease(test::NewP256Key(), "1.0.0.3", executable); break;
      case Signer::kMalformed: value = test::SignRelease(test::TestReleaseKey(), "1.0.0.3", executable).substr(0, 86);
    }
    text += std::string(kReleaseSignatureNames.at(i)) + "=" + value + "\r\n";
  }
  return text;
}

class KeyRotation : public test::WholeStartTest, public ::testing::WithParamInterface<RotationCase> {};

TEST_P(KeyRotation, ALauncherTakesOnlyAReleaseAKeyItTrustsSigned) {
  const RotationCase& c = GetParam();
  const std::string next_build = test::ReadFileBytes(test::NextLauncherExe());
  const std::string manifest = ManifestSignedBy(c.signatures, next_build);
  // The third answer is for the new copy, which finds its own version offered.
  test::RecordingHttpHost host(
      {ScriptedAnswer::Ok(manifest), ScriptedAnswer::Ok(next_build), ScriptedAnswer::Ok(manifest)});
  UseDownloadHost(host.address());
  const fs::path exe = InstallCopyOf(c.launcher());
  const std::string old_build = test::ReadFileBytes(exe);
  test::DialogAnswerer answerer(L"Tarsel登录器", IDOK);
  const test::LauncherProcess launcher = test::LauncherProcess::Start(exe);

  if (c.outcome == Outcome::kUpdates) {
    ASSERT_EQ(launcher.WaitForExit(30'000), 0u) << "the old copy hands over and ends";
    const DWORD new_id = test::WaitForAnotherLoginWindow({launcher.id()});
    ASSERT_NE(new_id, 0u) << "no new copy showed its login window";
    const test::LauncherProcess new_copy = test::LauncherProcess::Attach(new_id);
    const auto answered = answerer.Answered();
    ASSERT_EQ(answered.size(), 1u);
    test::ExpectInformationBox(answered[0], L"检测到最新版本1.0.0.3，正在为您更新，请稍候！");
    EXPECT_EQ(host.Requests().size(), 3u);
    EXPECT_EQ(test::ReadFileBytes(exe), next_build) << "the new build under the old name";
    EXPECT_FALSE(fs::exists(test::NewCopyOf(exe)));
    const HWND login = new_copy.WaitForLoginWindow();
    ASSERT_NE(login, nullptr);
    EXPECT_EQ(test::CloseThroughHotSpot(new_copy, login), 0u);
    return;
  }

  const HWND login = launcher.WaitForLoginWindow();
  ASSERT_NE(login, nullptr);
  const auto answered = answerer.Answered();
  const auto requests = host.Requests();
  if (c.outcome == Outcome::kRefusedAfterDownload) {
    ASSERT_EQ(answered.size(), 2u);
    test::ExpectInformationBox(answered[0], L"检测到最新版本1.0.0.3，正在为您更新，请稍候！");
    test::ExpectInformationBox(answered[1], L"更新文件校验失败!");
    EXPECT_EQ(requests.size(), 2u);
  } else {
    ASSERT_EQ(answered.size(), 1u);
    test::ExpectInformationBox(answered[0], L"更新文件校验失败!");
    EXPECT_EQ(requests.size(), 1u) << "nothing downloaded";
  }
  EXPECT_EQ(test::ReadFileBytes(exe), old_build);
  EXPECT_FALSE(fs::exists(test::NewCopyOf(exe)));
  EXPECT_EQ(test::CloseThroughHotSpot(launcher, login), 0u);
}

using enum Signer;
using enum Outcome;

INSTANTIATE_TEST_SUITE_P(
    Trust, KeyRotation,
    ::testing::Values(
        // The middle release, signed by both: every launcher takes it.
        RotationCase{"OldKeyLauncherTakesBothSigned", &test::LauncherExe, {kOld, kNew}, kUpdates},
        RotationCase{"NewKeyLauncherTakesBothSigned", &test::TrustsNextKeyLauncherExe, {kOld, kNew}, kUpdates},
        // Later releases, signed by the new key only: a launcher still on the old key is stranded.
        RotationCase{"BothKeysLauncherTakesNewSigned", &test::TrustsBothKeysLauncherExe, {kNew}, kUpdates},
        RotationCase{"OldKeyLauncherRefusesNewSigned", &test::LauncherExe, {kNew}, kRefusedAfterDownload},
        RotationCase{"NewKeyLauncherRefusesOldSigned", &test::TrustsNextKeyLauncherExe, {kOld},
                     kRefusedAfterDownload},
        RotationCase{"BothKeysLauncherRefusesAThirdKey", &test::TrustsBothKeysLauncherExe, {kThird},
                     kRefusedAfterDownload},
        // Only well-formed signatures count, in either place.
        RotationCase{"NewKeyLauncherTakesNewBesideMalformed", &test::TrustsNextKeyLauncherExe, {kMalformed, kNew},
                     kUpdates},
        RotationCase{"NewKeyLauncherRefusesOldBesideMalformed", &test::TrustsNextKeyLauncherExe,
                     {kOld, kMalformed}, kRefusedAfterDownload},
        RotationCase{"BothKeysLauncherRefusesUnsigned", &test::TrustsBothKeysLauncherExe, {},
                     kRefusedBeforeDownload},
        RotationCase{"BothKeysLauncherRefusesOnlyMalformed", &test::TrustsBothKeysLauncherExe,
                     {kMalformed, kMalformed}, kRefusedBeforeDownload}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

}  // namespace
}  // namespace tarsel
