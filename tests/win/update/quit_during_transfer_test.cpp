// A quit request while a transfer of the update check waits ends the transfer at once: no box, nothing
// written, and the launcher ends with code 0 instead of waiting out the host.
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "support/recording_http_host.h"
#include "support/win/dialog_answerer.h"
#include "support/win/launcher_process.h"
#include "support/win/whole_start.h"
#include "support/win/wine_paths.h"

namespace tarsel {
namespace {

namespace fs = std::filesystem;
using test::ScriptedAnswer;
using Clock = std::chrono::steady_clock;

// The thread that runs the launcher's windows: the one its hidden application window belongs to.
DWORD UiThreadOf(const test::LauncherProcess& launcher, int timeout_ms) {
  const auto until = Clock::now() + std::chrono::milliseconds{timeout_ms};
  while (Clock::now() < until) {
    for (HWND window : launcher.Windows(L"TApplication")) return GetWindowThreadProcessId(window, nullptr);
    std::this_thread::sleep_for(std::chrono::milliseconds{20});
  }
  return 0;
}

bool WaitForRequests(const test::RecordingHttpHost& host, size_t count, int timeout_ms) {
  const auto until = Clock::now() + std::chrono::milliseconds{timeout_ms};
  while (host.Requests().size() < count) {
    if (Clock::now() >= until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds{20});
  }
  return true;
}

using QuitDuringTransfer = test::WholeStartTest;

TEST_F(QuitDuringTransfer, EndsTheLauncherPromptlyWithCodeZeroAndWritesNothing) {
  test::RecordingHttpHost host({ScriptedAnswer::Silent()});  // holds the manifest back
  UseDownloadHost(host.address());
  const fs::path exe = InstallCopyOf(test::LauncherExe());
  test::DialogAnswerer answerer(L"Tarsel登录器", IDOK);
  const test::LauncherProcess launcher = test::LauncherProcess::Start(exe);
  ASSERT_TRUE(WaitForRequests(host, 1, 20'000));
  const DWORD ui_thread = UiThreadOf(launcher, 10'000);
  ASSERT_NE(ui_thread, 0u);

  // What a confirmed close of a game window opened by the hand-off does: the thread's quit message.
  const auto quit_at = Clock::now();
  ASSERT_TRUE(PostThreadMessageW(ui_thread, WM_QUIT, 0, 0));
  EXPECT_EQ(launcher.WaitForExit(10'000), 0u);
  // Far sooner than the 15 s the held transfer would otherwise wait.
  EXPECT_LT(Clock::now() - quit_at, std::chrono::seconds{5});

  EXPECT_TRUE(answerer.Answered().empty());
  EXPECT_EQ(host.Requests().size(), 1u);
  EXPECT_FALSE(fs::exists(exe.wstring() + L".ini"));
  EXPECT_FALSE(fs::exists(test::NewCopyOf(exe)));
  EXPECT_FALSE(fs::exists(shortcut()));
}

}  // namespace
}  // namespace tarsel
