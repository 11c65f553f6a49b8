// The launcher's windows as another program of the same Wine prefix sees them: by class, in any process.
#pragma once

#include <windows.h>

#include <string>

namespace tarsel::demo {

// The first top-level window of `window_class` (visible or not), or nullptr.
HWND FindLauncherWindow(const wchar_t* window_class);

// The process behind a window: its id and the path it was started from, as the system reports it.
struct WindowProcess {
  DWORD id = 0;
  std::wstring image_path;  // empty when the process could not be asked
};
WindowProcess ProcessOf(HWND window);

// The command line a process was started with, read from its own process parameters (empty when it cannot
// be read). This is how the demo shows the new copy's "updateversion".
std::wstring CommandLineOf(DWORD process_id);

// Polls `done` every few milliseconds until it holds or `seconds` have passed (0: no limit); true when it held.
template <typename Done>
bool WaitFor(Done done, double seconds) {
  const ULONGLONG end = GetTickCount64() + static_cast<ULONGLONG>(seconds * 1000);
  while (!done()) {
    if (seconds > 0 && GetTickCount64() >= end) return false;
    Sleep(20);
  }
  return true;
}

}  // namespace tarsel::demo
