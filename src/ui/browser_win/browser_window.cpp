#include "ui/browser_win/browser_window.h"

#include <utility>

#include "platform_win/win32_error.h"

namespace tarsel::ui {
namespace {

constexpr wchar_t kClassName[] = L"TarselBrowserHost";
constexpr UINT kMoveFocusInward = WM_APP + 1;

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

// Through each window's first child down to the last.
HWND Innermost(HWND window) {
  for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_CHILD)) window = child;
  return window;
}

// An engine that leaves the focus on our window or on one of its own outer windows (Wine's does) has it moved
// on to its innermost one. A focus anywhere else is left alone.
void MoveFocusInward(HWND window) {
  const HWND focus = GetFocus();
  const HWND keys = Innermost(window);
  if (keys != focus && (focus == window || IsChild(focus, keys))) SetFocus(keys);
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

HWND BrowserWindow::KeyWindow() const { return window_ ? Innermost(window_) : nullptr; }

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
      MoveFocusInward(window);
      return 0;
    case WM_PARENTNOTIFY:
      // The engine makes its inner windows as the page comes; once the one just made has settled, a focus
      // left on its outer windows follows it in.
      if (LOWORD(wparam) == WM_CREATE) PostMessageW(window, kMoveFocusInward, 0, 0);
      break;
    case kMoveFocusInward:
      MoveFocusInward(window);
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
