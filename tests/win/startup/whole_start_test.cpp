// Whole starts of the built launcher, as the player makes them: the program copied into a folder with blanks and
// Chinese in its path, a scripted download host on loopback, the boxes answered by caption, the login window
// closed through its hot spot by the real pointer. Each start proves the order of the start-up work: update
// check, replacement run, desktop shortcut, and the early ends between them.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "platform_win/text.h"
#include "support/recording_http_host.h"
#include "support/win/dialog_answerer.h"
#include "support/win/launcher_process.h"
#include "support/win/whole_start.h"
#include "support/win/wine_paths.h"

namespace tarsel {
namespace {

namespace fs = std::filesystem;
using test::LauncherProcess;
using test::ScriptedAnswer;

constexpr int kExitWithin = 15'000;

class WholeStart : public test::WholeStartTest {
 protected:
  fs::path Install(const std::wstring& file_name = L"Tarsel 登录器.exe") const {
    return InstallCopyOf(test::LauncherExe(), file_name);
  }
  static fs::path WithSuffix(const fs::path& exe, const wchar_t* suffix) { return exe.wstring() + suffix; }
};

TEST_F(WholeStart, WithoutAnUpdateItWritesTheShortcutShowsTheLoginWindowAndEndsThroughItsHotSpot) {
  test::RecordingHttpHost host({ScriptedAnswer::Ok(test::Manifest("1.0.0.2"))});
  UseDownloadHost(host.address());
  const fs::path exe = Install();
  const LauncherProcess launcher = LauncherProcess::Start(exe);

  const HWND login = launcher.WaitForLoginWindow();
  ASSERT_NE(login, nullptr);
  wchar_t caption[64] = {};
  GetWindowTextW(login, caption, 64);
  EXPECT_STREQ(caption, test::kLauncherTitle);
  // The game window of the entry sequence exists and stays hidden.
  const auto game_windows = launcher.Windows(L"TFormMain");
  ASSERT_EQ(game_windows.size(), 1u);
  EXPECT_FALSE(IsWindowVisible(game_windows[0]));

  const auto requests = host.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].bytes, test::LauncherRequest(host, test::kManifestPath));
  EXPECT_FALSE(fs::exists(WithSuffix(exe, L".ini")));
  EXPECT_FALSE(fs::exists(test::NewCopyOf(exe)));
  test::ExpectShortcutTo(shortcut(), exe);

  EXPECT_EQ(test::CloseThroughHotSpot(launcher, login), 0u);
}

// The box comes before any window of the program: the login window shows only after the player dismissed it.
TEST_F(WholeStart, AHostThatRefusesGivesTheNetworkBoxThenTheLoginWindowAndNoShortcut) {
  UseDownloadHost("127.0.0.1:" + std::to_string(test::UnusedLoopbackPort()));
  const fs::path exe = Install();
  test::DialogAnswerer answerer(test::kLauncherTitle, IDOK);
  const LauncherProcess launcher = LauncherProcess::Start(exe);

  const DWORD end = GetTickCount() + 20'000;
  while (answerer.Answered().empty() && launcher.Running() && GetTickCount() < end) {
    for (HWND w : launcher.Windows(L"TFormLogin")) ASSERT_FALSE(IsWindowVisible(w)) << "login window before the box";
    Sleep(10);
  }
  const HWND login = launcher.WaitForLoginWindow();
  ASSERT_NE(login, nullptr);
  const auto answered = answerer.Answered();
  ASSERT_EQ(answered.size(), 1u);
  test::ExpectInformationBox(answered[0], L"网络出错!");
  EXPECT_FALSE(fs::exists(WithSuffix(exe, L".ini")));

  EXPECT_EQ(test::CloseThroughHotSpot(launcher, login), 0u);
  // Once the launcher has ended: a shortcut is written only after the login window has shown.
  EXPECT_FALSE(fs::exists(shortcut()));
}

// A new copy whose own update check fails stops there: the old file stays, and so does its own.
TEST_F(WholeStart, AHostThatRefusesAReplacementRunLeavesBothFilesAndWritesNoShortcut) {
  UseDownloadHost("127.0.0.1:" + std::to_string(test::UnusedLoopbackPort()));
  const fs::path old_exe = Install(L"x.exe");
  const fs::path new_copy = Install(L"x.exe_update.exe");
  test::DialogAnswerer answerer(test::kLauncherTitle, IDOK);
  const LauncherProcess launcher = LauncherProcess::Start(new_copy, L"updateversion");

  const HWND login = launcher.WaitForLoginWindow();
  ASSERT_NE(login, nullptr);
  const auto answered = answerer.Answered();
  ASSERT_EQ(answered.size(), 1u);
  test::ExpectInformationBox(answered[0], L"网络出错!");
  EXPECT_TRUE(fs::exists(old_exe));
  EXPECT_TRUE(fs::exists(new_copy));

  EXPECT_EQ(test::CloseThroughHotSpot(launcher, login), 0u);
  // Once the launcher has ended: a shortcut is written only after the login window has shown.
  EXPECT_FALSE(fs::exists(shortcut()));
}

// Nothing to update, so the replacement run follows the check; its move cannot take the place of a folder, and
// the copy runs on from its own file, which is what its shortcut names.
TEST_F(WholeStart, AReplacementRunWhoseMoveFailsRunsOnFromItsOwnFileAndItsShortcutNamesIt) {
  test::RecordingHttpHost host({ScriptedAnswer::Ok(test::Manifest("1.0.0.2"))});
  UseDownloadHost(host.address());
  const fs::path new_copy = Install(L"x.exe_update.exe");
  fs::create_directory(LauncherFolder() / L"x.exe");
  const LauncherProcess launcher = LauncherProcess::Start(new_copy, L"updateversion");

  const HWND login = launcher.WaitForLoginWindow();
  ASSERT_NE(login, nullptr);
  EXPECT_TRUE(fs::exists(new_copy));
  EXPECT_TRUE(fs::is_directory(LauncherFolder() / L"x.exe"));
  test::ExpectShortcutTo(shortcut(), new_copy);

  EXPECT_EQ(test::CloseThroughHotSpot(launcher, login), 0u);
}

TEST_F(WholeStart, AVersionPartThatDoesNotConvertGivesTheErrorBoxThenAWorkingLoginWindowAndNoShortcut) {
  test::RecordingHttpHost host({ScriptedAnswer::Ok(test::Manifest("1.0.0.x"))});
  UseDownloadHost(host.address());
  const fs::path exe = Install();
  test::DialogAnswerer answerer(test::kLauncherTitle, IDOK);
  const LauncherProcess launcher = LauncherProcess::Start(exe);

  const HWND login = launcher.WaitForLoginWindow();
  ASSERT_NE(login, nullptr);
  const auto answered = answerer.Answered();
  ASSERT_EQ(answered.size(), 1u);
  test::ExpectErrorBox(answered[0]);
  EXPECT_EQ(test::MessageOf(answered[0]), L"'x' 不是有效的整数值.");
  EXPECT_FALSE(fs::exists(WithSuffix(exe, L".ini")));  // read and deleted before the comparison
  EXPECT_EQ(host.Requests().size(), 1u);

  EXPECT_EQ(test::CloseThroughHotSpot(launcher, login), 0u);
  // Once the launcher has ended: a shortcut is written only after the login window has shown.
  EXPECT_FALSE(fs::exists(shortcut()));
}

// A game host setting that is no host and port (here one that would smuggle the hand-off marker into the login
// page's address) is refused where the login page is first needed: the error box names the setting, nothing is
// asked of any host, and the rest of the start-up work does not run.
TEST_F(WholeStart, AnInvalidGameHostGivesTheErrorBoxNamingTheSettingAndNavigatesNowhere) {
  test::RecordingHttpHost game_site(std::vector<ScriptedAnswer>(4, ScriptedAnswer::Ok("<html></html>")));
  test::RecordingHttpHost download_host({ScriptedAnswer::Ok(test::Manifest("1.0.0.2"))});
  test::SetLauncherHosts(download_host.address(), game_site.address() + "/server_list_pc?from=");
  const fs::path exe = Install();
  test::DialogAnswerer answerer(test::kLauncherTitle, IDOK);
  const LauncherProcess launcher = LauncherProcess::Start(exe);

  const HWND login = launcher.WaitForLoginWindow();
  ASSERT_NE(login, nullptr);
  const auto answered = answerer.Answered();
  ASSERT_EQ(answered.size(), 1u);
  test::ExpectErrorBox(answered[0]);
  EXPECT_EQ(test::MessageOf(answered[0]).rfind(L"TARSEL_GAME_HOST: ", 0), 0u) << Narrow(test::MessageOf(answered[0]));
  for (HWND game : launcher.Windows(L"TFormMain")) EXPECT_FALSE(IsWindowVisible(game));
  EXPECT_TRUE(download_host.Requests().empty());
  // The engine asks for a page within milliseconds of being told to; it is given a good while.
  const DWORD quiet_until = GetTickCount() + 3000;
  while (game_site.Requests().empty() && GetTickCount() < quiet_until) Sleep(20);
  EXPECT_TRUE(game_site.Requests().empty()) << "a page was asked of the game host";

  EXPECT_EQ(test::CloseThroughHotSpot(launcher, login), 0u);
  // Once the launcher has ended: a shortcut is written only after the login window has shown.
  EXPECT_FALSE(fs::exists(shortcut()));
}

TEST_F(WholeStart, StartedToRunMaximisedTheLoginWindowIsMaximisedWhenItShows) {
  test::RecordingHttpHost host({ScriptedAnswer::Ok(test::Manifest("1.0.0.2"))});
  UseDownloadHost(host.address());
  const LauncherProcess launcher = LauncherProcess::Start(Install(), L"", SW_SHOWMAXIMIZED);

  const HWND login = launcher.WaitForLoginWindow();
  ASSERT_NE(login, nullptr);
  EXPECT_TRUE(IsZoomed(login));
  WINDOWPLACEMENT placement = {sizeof placement};
  ASSERT_TRUE(GetWindowPlacement(login, &placement));
  EXPECT_EQ(placement.showCmd, static_cast<UINT>(SW_SHOWMAXIMIZED));
  RECT r;
  GetWindowRect(login, &r);
  EXPECT_EQ(r.right - r.left, 719);  // the picture decides the size, maximised or not
  EXPECT_EQ(r.bottom - r.top, 418);

  EXPECT_EQ(test::CloseThroughHotSpot(launcher, login), 0u);
}

TEST_F(WholeStart, StartedToRunMinimisedWithoutActivationItStartsMinimised) {
  test::RecordingHttpHost host({ScriptedAnswer::Ok(test::Manifest("1.0.0.2"))});
  UseDownloadHost(host.address());
  const LauncherProcess launcher = LauncherProcess::Start(Install(), L"", SW_SHOWMINNOACTIVE);

  const HWND login = launcher.WaitForLoginWindow();
  ASSERT_NE(login, nullptr);
  EXPECT_TRUE(IsIconic(login));
  EXPECT_NE(GetForegroundWindow(), login);

  // A close request that reaches the minimised main window ends the program as the hot spot does.
  PostMessageW(login, WM_CLOSE, 0, 0);
  EXPECT_EQ(launcher.WaitForExit(kExitWithin), 0u);
}

TEST_F(WholeStart, TwoCopiesStartedOneAfterTheOtherBothRunAndBothWriteTheShortcut) {
  test::RecordingHttpHost host(
      {ScriptedAnswer::Ok(test::Manifest("1.0.0.2")), ScriptedAnswer::Ok(test::Manifest("1.0.0.2"))});
  UseDownloadHost(host.address());
  const fs::path exe = Install();

  const LauncherProcess first = LauncherProcess::Start(exe);
  const HWND first_login = first.WaitForLoginWindow();
  ASSERT_NE(first_login, nullptr);
  test::ExpectShortcutTo(shortcut(), exe);
  fs::remove(shortcut());

  const LauncherProcess second = LauncherProcess::Start(exe);
  const HWND second_login = second.WaitForLoginWindow();
  ASSERT_NE(second_login, nullptr);
  test::ExpectShortcutTo(shortcut(), exe);
  EXPECT_TRUE(first.Running());
  EXPECT_EQ(host.Requests().size(), 2u);

  // Both windows lie on the same spot: a click closes whichever is on top, and the next one the other.
  EXPECT_EQ(test::CloseThroughHotSpot(second, second_login), 0u);
  if (first.Running()) {
    EXPECT_EQ(test::CloseThroughHotSpot(first, first_login), 0u);
  } else {
    EXPECT_EQ(first.WaitForExit(0), 0u);
  }
}

}  // namespace
}  // namespace tarsel
