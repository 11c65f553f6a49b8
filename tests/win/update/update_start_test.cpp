// The update as the player meets it, under Wine with real processes and files: the old build (1.0.0.2) finds
// the new one (1.0.0.3, signed at test time with the test key) on a scripted download host, tells the player,
// downloads it, starts it with "updateversion" and ends; the new copy waits for the old file, takes its name
// and runs on.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "support/recording_http_host.h"
#include "support/temp_dir.h"
#include "support/win/dialog_answerer.h"
#include "support/win/launcher_process.h"
#include "support/win/release_signing.h"
#include "support/win/whole_start.h"
#include "support/win/wine_paths.h"
#include "update/release_verification.h"

namespace tarsel {
namespace {

namespace fs = std::filesystem;
using test::LauncherProcess;
using test::ScriptedAnswer;

constexpr int kExitWithin = 30'000;

class UpdateStart : public test::WholeStartTest {
 protected:
  void SetUp() override {
    test::WholeStartTest::SetUp();
    next_build_ = test::ReadFileBytes(test::NextLauncherExe());
    exe_ = InstallCopyOf(test::LauncherExe());
    new_copy_ = test::NewCopyOf(exe_);
  }
  std::string Signed(const std::string& version) const {
    return test::SignRelease(test::TestReleaseKey(), version, next_build_);
  }

  std::string next_build_;
  fs::path exe_;
  fs::path new_copy_;
};

// Whether the old copy's login window was ever on screen while the old copy ran on to its end.
struct OldCopyWatch {
  std::optional<DWORD> exit_code;
  bool login_shown = false;
  int looks = 0;  // how often the window's state was read
};

OldCopyWatch WatchToTheEnd(const LauncherProcess& launcher, int timeout_ms) {
  OldCopyWatch watch;
  const DWORD end = GetTickCount() + static_cast<DWORD>(timeout_ms);
  while (GetTickCount() < end) {
    if (auto code = launcher.WaitForExit(1)) {
      watch.exit_code = code;
      break;
    }
    for (HWND w : launcher.Windows(L"TFormLogin")) {
      ++watch.looks;
      watch.login_shown = watch.login_shown || IsWindowVisible(w);
    }
  }
  return watch;
}

TEST_F(UpdateStart, TheSigningHelperSignsAsTheLauncherChecks) {
  EXPECT_TRUE(IsGenuineRelease("1.0.0.3", next_build_, Signed("1.0.0.3")));
  EXPECT_FALSE(IsGenuineRelease("1.0.0.4", next_build_, Signed("1.0.0.3")));
}

TEST_F(UpdateStart, TheNewCopyReplacesTheOldFileUnderItsNameAndRunsOn) {
  const std::string manifest = test::Manifest("1.0.0.3", Signed("1.0.0.3"));
  // The manifest's cookie goes back with the download; the new copy, a process of its own, holds none.
  test::RecordingHttpHost host({ScriptedAnswer::Ok(manifest, "Set-Cookie: sid=7f3a; Path=/velmora\r\n"),
                                ScriptedAnswer::Ok(next_build_), ScriptedAnswer::Ok(manifest)});
  UseDownloadHost(host.address());
  test::WriteFileBytes(new_copy_, "left by an earlier update");  // overwritten by the download
  test::DialogAnswerer answerer(test::kLauncherTitle, IDOK);
  // The new copy cannot take the old file's place, and so cannot get to its shortcut, until the test lets go
  // of the file: the shortcut found before then is the old copy's, the one found after it the new copy's.
  UniqueFile old_file = test::HoldAgainstDeletion(exe_);
  const LauncherProcess old_copy = LauncherProcess::Start(exe_);

  const OldCopyWatch watch = WatchToTheEnd(old_copy, kExitWithin);
  ASSERT_TRUE(watch.exit_code.has_value()) << "the old copy did not end by itself";
  EXPECT_EQ(*watch.exit_code, 0u);
  // The old copy's login window existed while it was watched, and never showed: the quit came first.
  EXPECT_GT(watch.looks, 0);
  EXPECT_FALSE(watch.login_shown) << "the old copy's login window showed";
  // The old copy wrote its shortcut, to its own file, before it ended.
  test::ExpectShortcutTo(shortcut(), exe_);
  fs::remove(shortcut());
  old_file.reset();

  const DWORD new_id = test::WaitForAnotherLoginWindow({old_copy.id()});
  ASSERT_NE(new_id, 0u) << "no new copy showed its login window";
  const LauncherProcess new_copy = LauncherProcess::Attach(new_id);
  EXPECT_EQ(new_copy.CommandLine(), L"\"" + new_copy_.wstring() + L"\" updateversion");

  const auto answered = answerer.Answered();
  ASSERT_EQ(answered.size(), 1u);
  test::ExpectInformationBox(answered[0], L"检测到最新版本1.0.0.3，正在为您更新，请稍候！");

  // The launcher's file is the new build now, under its old name; nothing else is left beside it.
  EXPECT_EQ(test::ReadFileBytes(exe_), next_build_);
  EXPECT_FALSE(fs::exists(new_copy_));
  EXPECT_FALSE(fs::exists(exe_.wstring() + L".ini"));
  EXPECT_FALSE(fs::exists(new_copy_.wstring() + L".ini"));
  // Written by the new copy once it had taken the old name: that name, not the "_update.exe" file it ran from.
  test::ExpectShortcutTo(shortcut(), exe_);

  const auto requests = host.Requests();
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(requests[0].bytes, test::LauncherRequest(host, test::kManifestPath));
  EXPECT_EQ(requests[1].bytes, test::LauncherRequest(host, test::kExecutablePath, "sid=7f3a"));
  EXPECT_EQ(requests[1].connection, requests[0].connection);  // the kept connection
  EXPECT_EQ(requests[2].bytes, test::LauncherRequest(host, test::kManifestPath));
  EXPECT_NE(requests[2].connection, requests[0].connection);

  const HWND login = new_copy.WaitForLoginWindow();
  ASSERT_NE(login, nullptr);
  EXPECT_EQ(test::CloseThroughHotSpot(new_copy, login), 0u);
}

// The host has nothing for the new copy: its own check fails on the network, so it writes no shortcut and
// leaves both files. The shortcut there is the old copy's, naming its own file. The notice shows the version
// text as the manifest holds it.
TEST_F(UpdateStart, TheOldCopyWritesTheShortcutToItselfAndANewCopyWhoseCheckFailsReplacesNothing) {
  test::RecordingHttpHost host(
      {ScriptedAnswer::Ok(test::Manifest("1.0.0.03", Signed("1.0.0.03"))), ScriptedAnswer::Ok(next_build_)});
  UseDownloadHost(host.address());
  const std::string old_build = test::ReadFileBytes(exe_);
  test::DialogAnswerer answerer(test::kLauncherTitle, IDOK);
  const LauncherProcess old_copy = LauncherProcess::Start(exe_);

  ASSERT_EQ(old_copy.WaitForExit(kExitWithin), 0u);
  test::ExpectShortcutTo(shortcut(), exe_);
  const auto shortcut_bytes = test::ReadFileBytes(shortcut());

  const DWORD new_id = test::WaitForAnotherLoginWindow({old_copy.id()});
  ASSERT_NE(new_id, 0u);
  const LauncherProcess new_copy = LauncherProcess::Attach(new_id);
  const auto answered = test::WaitForAnswers(answerer, 2);
  ASSERT_EQ(answered.size(), 2u);
  test::ExpectInformationBox(answered[0], L"检测到最新版本1.0.0.03，正在为您更新，请稍候！");
  test::ExpectInformationBox(answered[1], L"网络出错!");

  EXPECT_EQ(test::ReadFileBytes(exe_), old_build);
  EXPECT_EQ(test::ReadFileBytes(new_copy_), next_build_);
  EXPECT_EQ(test::ReadFileBytes(shortcut()), shortcut_bytes);

  const HWND login = new_copy.WaitForLoginWindow();
  ASSERT_NE(login, nullptr);
  EXPECT_EQ(test::CloseThroughHotSpot(new_copy, login), 0u);
}

}  // namespace
}  // namespace tarsel
