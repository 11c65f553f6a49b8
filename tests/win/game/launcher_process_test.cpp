// The launcher itself, started as a process of its own against loopback hosts: the player's close of its login
// window ends the process with exit code 0. (The game window's confirmed close is proved the same way in the
// hosts tests, where the game host's name starts a hand-off without an HTML engine.)
#include <windows.h>

#include <gtest/gtest.h>

#include "support/recording_http_host.h"
#include "support/temp_dir.h"
#include "support/win/launcher_process.h"
#include "support/win/wine_paths.h"

namespace tarsel::test {
namespace {

TEST(LauncherProcess, TheLoginWindowsCloseHotSpotEndsTheProcessWithCodeZero) {
  RecordingHttpHost game_host(std::vector<ScriptedAnswer>(20, ScriptedAnswer::Ok("<html></html>")));
  RecordingHttpHost download_host({ScriptedAnswer::Ok("")});
  SetLauncherHosts(download_host.address(), game_host.address());
  TempDir folder("tarsel 进程");
  const auto exe = InstallLauncher(LauncherExe(), folder.path(), L"tarsel.exe");
  const LauncherProcess launcher = LauncherProcess::Start(exe);
  const HWND login = launcher.WaitForLoginWindow();
  ASSERT_NE(login, nullptr);
  EXPECT_EQ(CloseThroughHotSpot(launcher, login), 0u);
}

}  // namespace
}  // namespace tarsel::test
