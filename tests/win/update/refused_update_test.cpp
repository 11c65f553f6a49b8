// An update that cannot be proven genuine, or that is signed but no whole program of the version offered, is never
// written or run: the launcher tells the player, starts nothing, writes no shortcut, and opens its login window as
// after a failed download. One that could never be
// accepted (no signature that any key could take, or a launcher without a key) is not even downloaded.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>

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

enum class Signature { kTestKey, kOtherKey, kNone };

// The next release, whole, as it was built.
std::string NextRelease() { return test::ReadFileBytes(test::NextLauncherExe()); }
// The first 320 KiB of the next release, as an operator's broken upload would be.
std::string TruncatedRelease() { return NextRelease().substr(0, 320 * 1024); }
// A whole, working launcher of the running version, offered as the next one.
std::string ReleaseOfAnotherVersion() { return test::ReadFileBytes(test::LauncherExe()); }
// A whole, working launcher without a version record.
std::string ReleaseWithoutVersionRecord() { return test::ReadFileBytes(test::NoVersionExe()); }

struct RefusedCase {
  const char* name;
  std::wstring (*launcher)();
  Signature signature;
  std::string (*program)() = &NextRelease;
};

class RefusedUpdate : public test::WholeStartTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedUpdate, SaysTheFileFailedItsCheckAndStartsNothing) {
  const std::string next_build = GetParam().program();
  std::optional<std::string> signature;
  if (GetParam().signature == Signature::kTestKey)
    signature = test::SignRelease(test::TestReleaseKey(), "1.0.0.3", next_build);
  if (GetParam().signature == Signature::kOtherKey)
    signature = test::SignRelease(test::NewP256Key(), "1.0.0.3", next_build);
  test::RecordingHttpHost host(
      {ScriptedAnswer::Ok(test::Manifest("1.0.0.3", signature)), ScriptedAnswer::Ok(next_build)});
  UseDownloadHost(host.address());
  const fs::path exe = InstallCopyOf(GetParam().launcher());
  test::DialogAnswerer answerer(L"Tarsel登录器", IDOK);
  const std::string launcher_bytes = test::ReadFileBytes(exe);
  const test::LauncherProcess launcher = test::LauncherProcess::Start(exe);

  const HWND login = launcher.WaitForLoginWindow();
  ASSERT_NE(login, nullptr);
  const auto answered = answerer.Answered();
  ASSERT_EQ(answered.size(), 2u);
  test::ExpectInformationBox(answered[0], L"检测到最新版本1.0.0.3，正在为您更新，请稍候！");
  test::ExpectInformationBox(answered[1], L"更新文件校验失败!");

  const auto requests = host.Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].bytes, test::LauncherRequest(host, test::kManifestPath));
  EXPECT_EQ(requests[1].bytes, test::LauncherRequest(host, test::kExecutablePath));  // no cookie was set
  EXPECT_FALSE(fs::exists(test::NewCopyOf(exe)));
  EXPECT_FALSE(fs::exists(exe.wstring() + L".ini"));
  EXPECT_EQ(test::ReadFileBytes(exe), launcher_bytes) << "the launcher's own file is untouched";
  EXPECT_TRUE(test::ProcessesShowingALoginWindow({launcher.id()}).empty());

  EXPECT_EQ(test::CloseThroughHotSpot(launcher, login), 0u);
  // Once the launcher has ended: a shortcut is written only after the login window has shown.
  EXPECT_FALSE(fs::exists(shortcut()));
}

INSTANTIATE_TEST_SUITE_P(
    Signatures, RefusedUpdate,
    ::testing::Values(RefusedCase{"ForgedWithAnotherKey", &test::LauncherExe, Signature::kOtherKey},
                      // Correctly signed uploads that are no program of the version offered: never started.
                      RefusedCase{"SignedButTruncated", &test::LauncherExe, Signature::kTestKey, &TruncatedRelease},
                      RefusedCase{"SignedButAnotherVersion", &test::LauncherExe, Signature::kTestKey,
                                  &ReleaseOfAnotherVersion},
                      RefusedCase{"SignedButWithoutVersionRecord", &test::LauncherExe, Signature::kTestKey,
                                  &ReleaseWithoutVersionRecord}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

struct NeverAcceptableCase {
  const char* name;
  std::optional<std::string> signature;
};

class RefusedBeforeDownload : public test::WholeStartTest,
                              public ::testing::WithParamInterface<NeverAcceptableCase> {};

TEST_P(RefusedBeforeDownload, SaysSoAtOnceAndFetchesNothingMore) {
  const std::string next_build = test::ReadFileBytes(test::NextLauncherExe());
  test::RecordingHttpHost host(
      {ScriptedAnswer::Ok(test::Manifest("1.0.0.3", GetParam().signature)), ScriptedAnswer::Ok(next_build)});
  UseDownloadHost(host.address());
  const fs::path exe = InstallCopyOf(test::LauncherExe());
  test::DialogAnswerer answerer(L"Tarsel登录器", IDOK);
  const test::LauncherProcess launcher = test::LauncherProcess::Start(exe);

  const HWND login = launcher.WaitForLoginWindow();
  ASSERT_NE(login, nullptr);
  const auto answered = answerer.Answered();
  ASSERT_EQ(answered.size(), 1u);
  test::ExpectInformationBox(answered[0], L"更新文件校验失败!");
  const auto requests = host.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].bytes, test::LauncherRequest(host, test::kManifestPath));
  EXPECT_FALSE(fs::exists(test::NewCopyOf(exe)));
  EXPECT_FALSE(fs::exists(exe.wstring() + L".ini"));

  EXPECT_EQ(test::CloseThroughHotSpot(launcher, login), 0u);
  // Once the launcher has ended: a shortcut is written only after the login window has shown.
  EXPECT_FALSE(fs::exists(shortcut()));
}

INSTANTIATE_TEST_SUITE_P(
    Signatures, RefusedBeforeDownload,
    ::testing::Values(NeverAcceptableCase{"Missing", std::nullopt},
                      NeverAcceptableCase{"NotBase64", std::string("not a signature!")},
                      NeverAcceptableCase{"TooShort", std::string("AAAA")}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

// A launcher built without a release key could accept no update, so it announces none: the start goes on as
// when nothing newer is offered.
using KeylessLauncher = test::WholeStartTest;

TEST_F(KeylessLauncher, TakesANewerVersionAsNothingNew) {
  const std::string next_build = test::ReadFileBytes(test::NextLauncherExe());
  test::RecordingHttpHost host({ScriptedAnswer::Ok(test::Manifest(
                                    "1.0.0.3", test::SignRelease(test::TestReleaseKey(), "1.0.0.3", next_build))),
                                ScriptedAnswer::Ok(next_build)});
  UseDownloadHost(host.address());
  const fs::path exe = InstallCopyOf(test::UnkeyedLauncherExe());
  test::DialogAnswerer answerer(L"Tarsel登录器", IDOK);
  const test::LauncherProcess launcher = test::LauncherProcess::Start(exe);

  const HWND login = launcher.WaitForLoginWindow();
  ASSERT_NE(login, nullptr);
  EXPECT_TRUE(answerer.Answered().empty());
  const auto requests = host.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].bytes, test::LauncherRequest(host, test::kManifestPath));
  EXPECT_FALSE(fs::exists(test::NewCopyOf(exe)));
  EXPECT_FALSE(fs::exists(exe.wstring() + L".ini"));
  test::ExpectShortcutTo(shortcut(), exe);

  EXPECT_EQ(test::CloseThroughHotSpot(launcher, login), 0u);
}

}  // namespace
}  // namespace tarsel
