// The built launcher run as the player runs it: a real process of its own, started from a copy of the program
// in a folder the test chose, watched through its windows and ended by the player's own pointer.
#pragma once

#include <windows.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform_win/unique_handle.h"

namespace tarsel::test {

// Copies a built launcher (LauncherExe(), NextLauncherExe()...) into `folder` (made if need be) as `file_name`.
std::filesystem::path InstallLauncher(const std::wstring& built_exe, const std::filesystem::path& folder,
                                      const std::wstring& file_name);

// Where the launcher finds its hosts: set in this process's environment, which every launcher started from
// here inherits.
void SetLauncherHosts(const std::string& download_host, const std::string& game_host);

class LauncherProcess {
 public:
  // Starts `exe` with its path in quotation marks and, if given, a blank and `arguments`, in its own folder.
  // With `show_command` the start-up information carries it (STARTF_USESHOWWINDOW), as a shortcut set to
  // run maximised or minimised does.
  static LauncherProcess Start(const std::filesystem::path& exe, const std::wstring& arguments = L"",
                               std::optional<WORD> show_command = std::nullopt);
  // A launcher process that the test did not start itself (a copy started by another launcher).
  static LauncherProcess Attach(DWORD process_id);

  LauncherProcess(LauncherProcess&&) = default;
  LauncherProcess& operator=(LauncherProcess&&) = default;
  // Ends a process that is still running: a failed test must not leave launchers behind.
  ~LauncherProcess();

  DWORD id() const { return id_; }
  bool Running() const;
  // The exit code once the process has ended within `timeout_ms`; nullopt while it still runs.
  std::optional<DWORD> WaitForExit(int timeout_ms) const;
  // The command line the process was started with, read from its own memory.
  std::wstring CommandLine() const;

  // The process's top-level windows of `window_class` ("TFormLogin", "TFormMain").
  std::vector<HWND> Windows(const wchar_t* window_class) const;
  // Its login window once it is visible; nullptr when it does not show within `timeout_ms`.
  HWND WaitForLoginWindow(int timeout_ms = 20'000) const;

 private:
  LauncherProcess(DWORD id, UniqueKernelHandle process) : id_(id), process_(std::move(process)) {}
  DWORD id_ = 0;
  UniqueKernelHandle process_;
};

// The processes running now whose executable lies in `folder` (compared without regard to case).
std::vector<DWORD> ProcessesRunningFrom(const std::filesystem::path& folder);

// The processes (other than `except`) that have a login window visible now.
std::vector<DWORD> ProcessesShowingALoginWindow(const std::vector<DWORD>& except = {});

// Waits until a process other than `except` shows a login window; 0 when none does within `timeout_ms`.
DWORD WaitForAnotherLoginWindow(const std::vector<DWORD>& except, int timeout_ms = 20'000);

// Waits until the X server shows a window of another process where Windows has it (ShownOnTheXServer).
bool WaitUntilShownOnTheXServer(HWND window, int timeout_ms = 20'000);

// Closes a login window as the player does: a real click on its close hot spot.
void ClickCloseHotSpot(HWND login_window);

// Clicks the close hot spot of `launcher`'s login window once it is on the X server where Windows has it (a click
// that came before would fall through to the desktop), and waits for the process to end: the exit code, or nullopt
// when the window never reached the X server or the process still runs after `timeout_ms` (the click was lost).
std::optional<DWORD> CloseThroughHotSpot(const LauncherProcess& launcher, HWND login_window, int timeout_ms = 15'000);

}  // namespace tarsel::test
