// startup_probe <program.exe> <window class>
// Starts the program and prints the milliseconds from just before CreateProcessW until a window of that
// class is visible; then closes that window and waits for the program to end. Exit code 0 when the
// program showed its window and ended by itself, 1 otherwise (it is then ended by force).
#include <windows.h>

#include <cstdio>
#include <string>

#include "platform_win/unique_handle.h"

namespace {

constexpr DWORD kShowLimitMs = 60000;
constexpr DWORD kEndLimitMs = 15000;

double MillisecondsSince(const LARGE_INTEGER& start) {
  LARGE_INTEGER now, frequency;
  QueryPerformanceCounter(&now);
  QueryPerformanceFrequency(&frequency);
  return static_cast<double>(now.QuadPart - start.QuadPart) * 1000.0 / static_cast<double>(frequency.QuadPart);
}

HWND VisibleWindowOf(const wchar_t* window_class, DWORD process_id) {
  for (HWND window = FindWindowW(window_class, nullptr); window;
       window = FindWindowExW(nullptr, window, window_class, nullptr)) {
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner == process_id && IsWindowVisible(window)) return window;
  }
  return nullptr;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 3) {
    std::fputs("usage: startup_probe <program.exe> <window class>\n", stderr);
    return 2;
  }
  std::wstring command_line = L"\"" + std::wstring(argv[1]) + L"\"";
  STARTUPINFOW startup = {sizeof startup};
  PROCESS_INFORMATION process = {};

  LARGE_INTEGER start;
  QueryPerformanceCounter(&start);
  if (!CreateProcessW(nullptr, command_line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
    std::fprintf(stderr, "startup_probe: cannot start the program (error %lu)\n", GetLastError());
    return 1;
  }
  tarsel::UniqueKernelHandle thread(process.hThread);
  tarsel::UniqueKernelHandle program(process.hProcess);

  HWND window = nullptr;
  // The one-millisecond wait paces the polling and notices a program that ends without ever showing.
  while (!(window = VisibleWindowOf(argv[2], process.dwProcessId)) && MillisecondsSince(start) < kShowLimitMs &&
         WaitForSingleObject(program.get(), 1) == WAIT_TIMEOUT) {
  }
  const double shown_after = MillisecondsSince(start);
  if (!window) {
    std::fputs("startup_probe: the window never showed\n", stderr);
    TerminateProcess(program.get(), 1);
    return 1;
  }
  std::printf("%.1f\n", shown_after);
  std::fflush(stdout);
  PostMessageW(window, WM_CLOSE, 0, 0);
  if (WaitForSingleObject(program.get(), kEndLimitMs) == WAIT_OBJECT_0) return 0;
  std::fputs("startup_probe: the program did not end after its window was closed\n", stderr);
  TerminateProcess(program.get(), 1);
  return 1;
}
