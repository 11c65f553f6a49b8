/*
 * Gives each test its own child window under a top-level window created on first use, and runs the
 * thread's message queue while a test waits. Creating the shared window registers the window class
 * first, and the children use that class too. Windows belong to the thread that creates them, so
 * creation, destruction and pumping belong on one thread.
 */
#include "test_window.h"

#include <stdexcept>

namespace tarsel::test {
namespace {

constexpr wchar_t kClassName[] = L"TarselBrowserTestWindow";

void RegisterClassOnce() {
  static const ATOM atom = [] {
    WNDCLASSEXW window_class = {};
    window_class.cbSize = sizeof window_class;
    window_class.lpfnWndProc = DefWindowProcW;
    window_class.hInstance = GetModuleHandleW(nullptr);
    window_class.hbrBackground = static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH));
    window_class.lpszClassName = kClassName;
    return RegisterClassExW(&window_class);
  }();
  if (!atom) throw std::runtime_error("RegisterClassExW failed");
}

// Lives until the process ends.
HWND SharedTopLevelWindow() {
  static const HWND window = [] {
    RegisterClassOnce();
    return CreateWindowExW(0, kClassName, L"browser tests", WS_POPUP | WS_CLIPCHILDREN | WS_VISIBLE, 0, 0, 1000, 800,
                           nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  }();
  if (!window) throw std::runtime_error("CreateWindowExW failed for the top-level test window");
  return window;
}

BOOL CALLBACK CountChild(HWND, LPARAM param) {
  ++*reinterpret_cast<int*>(param);
  return TRUE;
}

}  // namespace

TestWindow::TestWindow() {
  // The parent argument is evaluated before the call, so the class is registered by the time this
  // window needs it.
  window_ = CreateWindowExW(0, kClassName, L"", WS_CHILD | WS_CLIPCHILDREN | WS_VISIBLE, 0, 0, 800, 600,
                            SharedTopLevelWindow(), nullptr, GetModuleHandleW(nullptr), nullptr);
  if (!window_) throw std::runtime_error("CreateWindowExW failed");
}

TestWindow::~TestWindow() { Destroy(); }

void TestWindow::Destroy() {
  if (window_) DestroyWindow(window_);
  // Clearing the handle makes a second call harmless, such as the destructor's after an early
  // Destroy.
  window_ = nullptr;
}

bool PumpUntil(const std::function<bool()>& done, DWORD timeout_ms) {
  const ULONGLONG deadline = GetTickCount64() + timeout_ms;
  for (;;) {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    // Tested after the queue is drained and before the deadline, so even a timeout of 0 pumps and
    // checks once.
    if (done()) return true;
    const ULONGLONG now = GetTickCount64();
    if (now >= deadline) return false;
    // Waking at least every 10 ms notices conditions that another thread changes without posting a
    // message; with 4 ms left it waits only 4.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(std::min<ULONGLONG>(deadline - now, 10)),
                              QS_ALLINPUT);
  }
}

int CountChildWindows(HWND parent) {
  int count = 0;
  EnumChildWindows(parent, &CountChild, reinterpret_cast<LPARAM>(&count));
  return count;
}

}  // namespace tarsel::test
