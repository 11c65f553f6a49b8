#include "ui/browser_win/browser_window.h"

#include <utility>

#include "platform_win/win32_error.h"

namespace tarsel::ui {
namespace {

constexpr wchar_t kClassName[] = L"TarselBrowserHost";

HINSTANCE ThisModule() {
  HMODULE module = nullptr;
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT, kClassName,
                     &module);
  return module;
}

void RegisterClassOnce(WNDPROC procedure) {
  static const ATOM atom = [procedure] {
    WNDCLASSEXW window_class = {};
    window_class.cbSize = sizeof window_class;
    window_class.lpfnWndProc = procedure;
    window_class.hInstance = ThisModule();
    window_class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    // The engine paints the whole area; white is what shows before its first paint.
    window_class.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    window_class.lpszClassName = kClassName;
    return RegisterClassExW(&window_class);
  }();
  if (!atom) ThrowLastError("RegisterClassExW");
}

}  // namespace

BrowserWindow::BrowserWindow(HWND parent, const RECT& bounds, std::function<void()> on_focus)
    : on_focus_(std::move(on_focus)) {
  RegisterClassOnce(&BrowserWindow::WindowProc);
  window_ = CreateWindowExW(0, kClassName, L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, bounds.left,
                            bounds.top, bounds.right - bounds.left, bounds.bottom - bounds.top, parent, nullptr,
                            ThisModule(), this);
  if (!window_) ThrowLastError("CreateWindowExW");
}

BrowserWindow::~BrowserWindow() {
  if (window_) DestroyWindow(window_);  // clears window_ through WM_NCDESTROY
}

bool BrowserWindow::Contains(HWND window) const {
  return window_ && window && (window == window_ || IsChild(window_, window));
}

void BrowserWindow::Move(const RECT& bounds) {
  if (window_)
    MoveWindow(window_, bounds.left, bounds.top, bounds.right - bounds.left, bounds.bottom - bounds.top, TRUE);
}

RECT BrowserWindow::ClientRect() const {
  RECT rect = {};
  if (window_) GetClientRect(window_, &rect);
  return rect;
}

LRESULT CALLBACK BrowserWindow::WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NCCREATE) {
    auto* self = static_cast<BrowserWindow*>(reinterpret_cast<CREATESTRUCTW*>(lparam)->lpCreateParams);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  auto* self = reinterpret_cast<BrowserWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  switch (message) {
    case WM_SETFOCUS:
      // The focus belongs to the engine's own window inside ours, where the page takes the keys. An engine
      // that takes its user interface up sets it there itself.
      if (self && self->on_focus_) self->on_focus_();
      if (GetFocus() == window)
        if (HWND engine = GetWindow(window, GW_CHILD)) SetFocus(engine);
      return 0;
    case WM_NCDESTROY:
      SetWindowLongPtrW(window, GWLP_USERDATA, 0);
      if (self) self->window_ = nullptr;
      break;
    default:
      break;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

}  // namespace tarsel::ui
