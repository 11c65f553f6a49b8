// A plain window to hold the browsers under test, and the message pumping the engine needs.
#pragma once

#include <windows.h>

#include <functional>

namespace tarsel::test {

// A window of 800 x 600 at the top-left of one visible top-level window that all tests share. Under Wine
// without a window manager, hiding or destroying a framed top-level window waits about 2 s for a
// withdrawal that never comes. So the shared one is a popup (which Wine maps without asking a manager) that
// lives as long as the process, and each test gets a child window of it, which goes at once.
class TestWindow {
 public:
  TestWindow();
  ~TestWindow();
  TestWindow(const TestWindow&) = delete;
  TestWindow& operator=(const TestWindow&) = delete;

  HWND get() const { return window_; }
  // Destroys the window ahead of time (and with it every child window).
  void Destroy();

 private:
  HWND window_ = nullptr;
};

// Dispatches this thread's waiting messages until `done` holds or `timeout_ms` has passed; true when done.
bool PumpUntil(const std::function<bool()>& done, DWORD timeout_ms);

// The child windows (all descendants) of `parent`.
int CountChildWindows(HWND parent);

}  // namespace tarsel::test
