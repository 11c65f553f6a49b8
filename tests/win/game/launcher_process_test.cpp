// The launcher itself, started as a process of its own against loopback hosts: each way the player ends it
// ends the process with exit code 0.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/win/dialog_answerer.h"
#include "game_fixture.h"
#include "platform_win/text.h"
#include "support/recording_http_host.h"
#include "support/win/wine_paths.h"
#include "support/win/x11_tools.h"

namespace tarsel::test {
namespace {

// A launcher process; one that a test leaves running is ended with it.
class LauncherProcess {
 public:
  LauncherProcess(const std::string& game_host, const std::string& download_host) {
    SetEnvironmentVariableW(L"TARSEL_GAME_HOST", Widen(game_host).c_str());
    SetEnvironmentVariableW(L"TARSEL_DOWNLOAD_HOST", Widen(download_host).c_str());
    std::wstring command_line = L"\"" + LauncherExe() + L"\"";
    STARTUPINFOW si = {sizeof si};
    if (!CreateProcessW(LauncherExe().c_str(), command_line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si,
                        &process_))
      process_ = {};
  }
  ~LauncherProcess() {
    if (!process_.hProcess) return;
    if (WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT) TerminateProcess(process_.hProcess, 99);
    CloseHandle(process_.hThread);
    CloseHandle(process_.hProcess);
  }
  LauncherProcess(const LauncherProcess&) = delete;
  LauncherProcess& operator=(const LauncherProcess&) = delete;

  bool started() const { return process_.hProcess != nullptr; }

  // The process's visible window of `class_name`, once it shows (nullptr after `timeout_ms`).
  HWND WaitForWindow(const wchar_t* class_name, int timeout_ms = 10'000) const {
    struct Search {
      DWORD process;
      const wchar_t* class_name;
      HWND found;
    } search{process_.dwProcessId, class_name, nullptr};
    const DWORD end = GetTickCount() + static_cast<DWORD>(timeout_ms);
    while (!search.found && GetTickCount() < end) {
      EnumWindows(
          [](HWND window, LPARAM param) -> BOOL {
            auto* s = reinterpret_cast<Search*>(param);
            DWORD process = 0;
            GetWindowThreadProcessId(window, &process);
            wchar_t name[64] = {};
            GetClassNameW(window, name, 64);
            if (process == s->process && IsWindowVisible(window) && wcscmp(name, s->class_name) == 0) {
              s->found = window;
              return FALSE;
            }
            return TRUE;
          },
          reinterpret_cast<LPARAM>(&search));
      if (!search.found) Sleep(20);
    }
    return search.found;
  }

  // The exit code once the process has ended, or -1 when it still runs after `timeout_ms`.
  long WaitForExit(int timeout_ms = 15'000) const {
    if (WaitForSingleObject(process_.hProcess, static_cast<DWORD>(timeout_ms)) != WAIT_OBJECT_0) return -1;
    DWORD code = 0;
    GetExitCodeProcess(process_.hProcess, &code);
    return static_cast<long>(code);
  }

 private:
  PROCESS_INFORMATION process_ = {};
};

std::wstring TextOf(HWND window) {
  wchar_t text[128] = {};
  GetWindowTextW(window, text, 128);
  return text;
}

std::vector<ScriptedAnswer> Pages() { return std::vector<ScriptedAnswer>(20, ScriptedAnswer::Ok("<html></html>")); }

TEST(LauncherProcess, TheLoginWindowsCloseHotSpotEndsTheProcessWithCodeZero) {
  RecordingHttpHost game_host(Pages());
  RecordingHttpHost download_host({ScriptedAnswer::Ok("")});
  LauncherProcess launcher(game_host.address(), download_host.address());
  ASSERT_TRUE(launcher.started());
  HWND login = launcher.WaitForWindow(L"TFormLogin");
  ASSERT_NE(login, nullptr);
  Sleep(300);  // painted and taking input
  const gfx::Rect r = WindowRect(login);
  XClick(r.left + 637, r.top + 171);
  EXPECT_EQ(launcher.WaitForExit(), 0);
}

// A site whose login page address already holds the marker: the launcher hands off while its login window
// is still being created, so its game window opens without anything driving the login page.
TEST(LauncherProcess, TheGameWindowsConfirmedCloseEndsTheProcessWithCodeZero) {
  RecordingHttpHost game_host(Pages());
  RecordingHttpHost download_host({ScriptedAnswer::Ok("")});
  LauncherProcess launcher(game_host.address() + "/server_list_pc?from=", download_host.address());
  ASSERT_TRUE(launcher.started());
  HWND game = launcher.WaitForWindow(L"TFormMain");
  ASSERT_NE(game, nullptr);
  // The start of the loop shows the login window all the same: both are on screen.
  HWND login = launcher.WaitForWindow(L"TFormLogin");
  EXPECT_NE(login, nullptr);
  EXPECT_EQ(TextOf(game), L"Tarsel登录器");
  EXPECT_TRUE(IsZoomed(game));
  EXPECT_EQ(GetWindow(game, GW_OWNER), nullptr);
  // Both browsers ask for the page: the login browser, whose navigation went on, and the game browser.
  const std::string page = "/server_list_pc?from=/game/index.html";
  const DWORD end = GetTickCount() + 5000;
  while (RequestsFor(game_host, page) < 2 && GetTickCount() < end) Sleep(20);
  EXPECT_EQ(RequestsFor(game_host, page), 2);

  DialogAnswerer box(L"关闭窗口", IDOK);
  const gfx::Rect r = WindowRect(game);
  XClick(r.right - 12, r.top + 13);
  EXPECT_EQ(launcher.WaitForExit(), 0);
  const auto seen = box.Answered();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].texts, std::vector<std::wstring>{L"确实要关闭客户端吗？"});
  EXPECT_EQ(seen[0].owner, game);
}

}  // namespace
}  // namespace tarsel::test
