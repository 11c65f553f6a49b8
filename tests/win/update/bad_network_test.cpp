// The Windows launcher on a bad network day, under Wine with real sockets: a download host that drops every
// connection attempt (a firewall, a dead server) or accepts and never answers. The launcher's own window says it is
// checking for an update while it waits, the network error follows within the manifest's limit, then the login
// window; closing the checking window ends the launcher at once with code 0.
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <thread>

#include "support/case_name.h"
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
using namespace std::chrono_literals;

constexpr wchar_t kProgressClass[] = L"TarselDownloadProgress";

std::wstring TextOf(HWND window) {
  wchar_t text[256] = {};
  GetWindowTextW(window, text, 256);
  return text;
}

// The launcher's checking window while it is on the screen.
HWND VisibleProgressWindow(const test::LauncherProcess& launcher) {
  for (HWND w : launcher.Windows(kProgressClass))
    if (IsWindowVisible(w)) return w;
  return nullptr;
}

// How one start went, from the moment the launcher was started.
struct StartTimes {
  std::optional<Clock::duration> checking_window;
  std::wstring checking_text;
  std::wstring checking_caption;
  bool checking_with_a_box = false;  // still up while a box showed
  std::optional<Clock::duration> box;
  std::optional<Clock::duration> login_window;
};

StartTimes Follow(const test::LauncherProcess& launcher, const test::DialogAnswerer& answerer, Clock::time_point started) {
  StartTimes times;
  while (Clock::now() - started < 60s && launcher.Running()) {
    const Clock::duration now = Clock::now() - started;
    if (!times.box && !answerer.Answered().empty()) times.box = now;
    bool box_up = false;
    for (HWND w : launcher.Windows(L"#32770")) box_up = box_up || IsWindowVisible(w);
    if (HWND checking = VisibleProgressWindow(launcher)) {
      if (!times.checking_window) {
        times.checking_window = now;
        times.checking_caption = TextOf(checking);
        times.checking_text = TextOf(FindWindowExW(checking, nullptr, L"Static", nullptr));
      }
      if (box_up) times.checking_with_a_box = true;
    }
    const std::vector<HWND> logins = launcher.Windows(L"TFormLogin");
    if (!logins.empty() && IsWindowVisible(logins[0])) {
      times.login_window = now;
      break;
    }
    std::this_thread::sleep_for(20ms);
  }
  return times;
}

std::string Seconds(const std::optional<Clock::duration>& at) {
  if (!at) return "-";
  return std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(*at).count() / 1000.0).substr(0, 5) +
         " s";
}

struct BadDay {
  const char* what;
  bool drops_attempts;  // else it accepts and keeps silent
};

class BadDays : public test::WholeStartTest, public ::testing::WithParamInterface<BadDay> {};

TEST_P(BadDays, TheCheckingWindowShowsWhileItWaitsThenTheNetworkErrorThenTheLoginWindow) {
  std::optional<test::StalledListener> dropping;
  test::RecordingHttpHost silent({ScriptedAnswer::Silent()});
  if (GetParam().drops_attempts) dropping.emplace("127.0.0.1");
  UseDownloadHost(GetParam().drops_attempts ? dropping->address() : silent.address());
  const fs::path exe = InstallCopyOf(test::LauncherExe());
  test::DialogAnswerer answerer(test::kLauncherTitle, IDOK);
  const auto started = Clock::now();
  const test::LauncherProcess launcher = test::LauncherProcess::Start(exe);
  const StartTimes times = Follow(launcher, answerer, started);
  std::cout << "[ timing   ] the download host " << GetParam().what << ": checking window "
            << Seconds(times.checking_window) << ", box " << Seconds(times.box) << ", login window "
            << Seconds(times.login_window) << std::endl;

  ASSERT_TRUE(times.login_window) << "no login window within a minute";
  ASSERT_TRUE(times.checking_window) << "nothing on the screen while the check waited";
  EXPECT_EQ(times.checking_caption, test::kLauncherTitle);
  EXPECT_EQ(times.checking_text, L"正在检查更新…");
  EXPECT_FALSE(times.checking_with_a_box) << "the checking window is gone before the box";
  ASSERT_TRUE(times.box);
  EXPECT_LT(*times.checking_window, *times.box);
  EXPECT_GE(*times.box, 10s) << "the check gave up early";
  EXPECT_LT(*times.login_window, 45s) << "the manifest's 15 s limit";
  const auto answered = answerer.Answered();
  ASSERT_EQ(answered.size(), 1u);
  EXPECT_EQ(test::MessageOf(answered[0]), L"网络出错!");
  EXPECT_FALSE(fs::exists(shortcut())) << "no shortcut in a start whose check failed";
  EXPECT_EQ(test::CloseThroughHotSpot(launcher, launcher.WaitForLoginWindow()), 0u);
}

INSTANTIATE_TEST_SUITE_P(DownloadHosts, BadDays,
                         ::testing::Values(BadDay{"drops every connection attempt", true},
                                           BadDay{"accepts the connection and never answers", false}),
                         test::CaseName<BadDay>);

using ClosingTheCheckingWindow = test::WholeStartTest;

TEST_F(ClosingTheCheckingWindow, EndsTheLauncherAtOnceWithCodeZeroAndWritesNothing) {
  test::RecordingHttpHost silent({ScriptedAnswer::Silent()});
  UseDownloadHost(silent.address());
  const fs::path exe = InstallCopyOf(test::LauncherExe());
  test::DialogAnswerer answerer(test::kLauncherTitle, IDOK);
  const test::LauncherProcess launcher = test::LauncherProcess::Start(exe);
  HWND checking = nullptr;
  for (const auto until = Clock::now() + 30s; !checking && Clock::now() < until;) {
    checking = VisibleProgressWindow(launcher);
    if (!checking) std::this_thread::sleep_for(20ms);
  }
  ASSERT_NE(checking, nullptr) << "no checking window while the host kept silent";
  const auto closed_at = Clock::now();
  PostMessageW(checking, WM_SYSCOMMAND, SC_CLOSE, 0);  // its close button
  EXPECT_EQ(launcher.WaitForExit(10'000), 0u);
  // Far sooner than the 15 s the host would have held the check.
  EXPECT_LT(Clock::now() - closed_at, 5s);
  EXPECT_TRUE(answerer.Answered().empty()) << "no box after a quit";
  EXPECT_FALSE(fs::exists(exe.wstring() + L".ini"));
  EXPECT_FALSE(fs::exists(test::NewCopyOf(exe)));
  EXPECT_FALSE(fs::exists(shortcut()));
}

}  // namespace
}  // namespace tarsel
