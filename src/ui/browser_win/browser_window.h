// The child window the engine lives in. It belongs to the host, but the system destroys it with its
// parent; it then forgets its handle, so the host never destroys a window twice (or someone else's).
#pragma once

#include <windows.h>

#include <functional>

namespace tarsel::ui {

class BrowserWindow {
 public:
  // Throws Win32Error when the window cannot be created. `on_focus` runs whenever the window gets the focus,
  // before the focus goes on to the engine's own window inside it.
  BrowserWindow(HWND parent, const RECT& bounds, std::function<void()> on_focus = {});
  ~BrowserWindow();
  // The window keeps a pointer to this object: it stays where it was made.
  BrowserWindow(const BrowserWindow&) = delete;
  BrowserWindow& operator=(const BrowserWindow&) = delete;

  // Null once the window is destroyed.
  HWND get() const { return window_; }
  // True when `window` is this window or one of its descendants (the engine's own windows).
  bool Contains(HWND window) const;
  // Where the page takes the keys: the innermost of the engine's windows (its outer ones only frame the
  // document's), or this window while the engine has none.
  HWND KeyWindow() const;
  void Move(const RECT& bounds);
  RECT ClientRect() const;

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

  HWND window_ = nullptr;
  std::function<void()> on_focus_;
};

}  // namespace tarsel::ui
