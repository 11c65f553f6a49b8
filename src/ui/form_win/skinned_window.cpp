/*
 * Ties a Win32 window to an object that paints itself from pictures and passes the mouse to
 * picture controls. WindowProc finds the object through the window's user data, stored at
 * WM_NCCREATE, and HandleMessage picks the handler or falls back to the default procedure. The
 * controls work in unscaled pixels: mouse positions are unscaled by dpi_ on the way in, and areas
 * to redraw are scaled on the way out. Changes only invalidate; Paint later composes the part that
 * needs it.
 */
#include "ui/form_win/skinned_window.h"

#include <windowsx.h>

#include "core/display/dpi_scale.h"
#include "core/graphics/layers.h"
#include "platform_win/dib.h"
#include "platform_win/win32_error.h"
#include "platform_win/window_dpi.h"
#include "services/exception_report.h"
#include "services/startup_trace.h"

namespace tarsel::ui {
namespace {

void RegisterClassOnce(const wchar_t* class_name, WNDPROC procedure) {
  WNDCLASSEXW existing = {sizeof existing};
  // Windows of one class share its registration. Registering the name a second time would fail and
  // end in the throw below.
  if (GetClassInfoExW(GetModuleHandleW(nullptr), class_name, &existing)) return;
  WNDCLASSEXW wc = {sizeof wc};
  wc.lpfnWndProc = procedure;
  wc.hInstance = GetModuleHandleW(nullptr);
  // No window has an icon of its own: all show the application's.
  wc.hIcon = LoadIconW(wc.hInstance, L"MAINICON");
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.lpszClassName = class_name;
  if (!RegisterClassExW(&wc)) ThrowLastError("RegisterClassExW");
}

// BeginPaint and EndPaint as a pair, also when composing the frame throws (a picture that cannot be decoded):
// the area counts as painted, so the error reaches the error box once and not at every paint after it.
class PaintScope {
 public:
  explicit PaintScope(HWND window) : window_(window) { dc_ = BeginPaint(window_, &ps_); }
  ~PaintScope() { EndPaint(window_, &ps_); }
  PaintScope(const PaintScope&) = delete;
  PaintScope& operator=(const PaintScope&) = delete;
  HDC dc() const { return dc_; }
  const RECT& area() const { return ps_.rcPaint; }

 private:
  HWND window_;
  PAINTSTRUCT ps_;
  HDC dc_;
};

}  // namespace

// CreateWindowExW sends messages before it returns, while only this base part exists: they reach
// SkinnedWindow::HandleMessage, not a derived override, so a derived class cannot count on seeing
// its own creation messages.
SkinnedWindow::SkinnedWindow(const WindowSpec& spec) {
  RegisterClassOnce(spec.class_name, &SkinnedWindow::WindowProc);
  HWND window =
      CreateWindowExW(spec.ex_style, spec.class_name, L"", spec.style, spec.bounds.left, spec.bounds.top,
                      spec.bounds.width(), spec.bounds.height(), spec.parent, nullptr, GetModuleHandleW(nullptr), this);
  if (!window) ThrowLastError("CreateWindowExW");
  if (window_.get() != window) window_.reset(window);  // normally taken already at WM_NCCREATE
  if (spec.follows_dpi) {
    // A window learns its density only once it exists; it takes its scaled size before anyone sees it.
    follows_dpi_ = true;
    dpi_ = WindowDpi(window);
    if (dpi_ != display::kBaseDpi) {
      // The position scales along with the size: at one and a half times the base density, left
      // 100 and width 200 become 150 and 300.
      const gfx::Rect at = display::ScaleRect(spec.bounds, dpi_);
      SetWindowPos(window, nullptr, at.left, at.top, at.width(), at.height(), SWP_NOZORDER | SWP_NOACTIVATE);
    }
  }
  TARSEL_STARTUP_MARK("first window");
}

SkinnedWindow::~SkinnedWindow() {
  // The derived parts are gone: the messages of the window's destruction go to the default procedure.
  if (window_) SetWindowLongPtrW(window_.get(), GWLP_USERDATA, 0);
}

LRESULT CALLBACK SkinnedWindow::WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTW*>(lparam);
    auto* self = static_cast<SkinnedWindow*>(create->lpCreateParams);
    // Stored here and not after CreateWindowExW returns, so that handle() already works for the
    // creation messages that follow.
    self->window_.reset(window);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  auto* self = reinterpret_cast<SkinnedWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  // There is no object yet for messages that come before WM_NCCREATE, and none any more once the
  // destructor has cleared the user data.
  if (!self) return DefWindowProcW(window, message, wparam, lparam);
  // An exception must not unwind through the Windows code that called this procedure, so the
  // handler runs inside Guarded.
  return Guarded(LRESULT{0}, [&] { return self->HandleMessage(message, wparam, lparam); });
}

LRESULT SkinnedWindow::CallDefault(UINT message, WPARAM wparam, LPARAM lparam) {
  return DefWindowProcW(handle(), message, wparam, lparam);
}

LRESULT SkinnedWindow::HandleMessage(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_ERASEBKGND:
      return 1;  // the frame covers every pixel
    case WM_PAINT:
      Paint();
      return 0;
    case WM_DPICHANGED:
      if (!follows_dpi_) break;
      // Both words of wparam carry the same density; lparam points to the window rectangle Windows
      // suggests for it.
      OnDpiChanged(LOWORD(wparam), *reinterpret_cast<const RECT*>(lparam));
      return 0;
    case WM_MOUSEMOVE:
      OnMouseMove(GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam));
      return 0;
    case WM_MOUSELEAVE:
      // A leave request is used up by this message; clearing the flag makes the next move ask
      // again.
      tracking_leave_ = false;
      controls_.PointerLeft();
      return 0;
    case WM_LBUTTONDOWN:
      OnButtonDown(MouseButton::kLeft, GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam));
      return 0;
    case WM_RBUTTONDOWN:
      OnButtonDown(MouseButton::kRight, GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam));
      return 0;
    case WM_MBUTTONDOWN:
      OnButtonDown(MouseButton::kMiddle, GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam));
      return 0;
    case WM_LBUTTONUP:
      OnLeftButtonUp(GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam));
      return 0;
    case WM_CAPTURECHANGED:
      // Covers capture taken by another window in mid-press: the pressed control is let go.
      // OnLeftButtonUp's own ReleaseCapture ends up here too.
      controls_.Disarm();
      return 0;
    case WM_SETCURSOR:
      // Over the borders the default procedure must choose the sizing cursors, and a child
      // window's message passed up to its parent is not for this window's controls.
      if (LOWORD(lparam) == HTCLIENT && reinterpret_cast<HWND>(wparam) == handle() && OnSetCursor()) return TRUE;
      break;
    default:
      break;
  }
  return CallDefault(message, wparam, lparam);
}

void SkinnedWindow::SetColor(gfx::Rgb color) {
  color_ = color;
  InvalidateRect(handle(), nullptr, FALSE);
}

int SkinnedWindow::client_width() const {
  RECT r;
  GetClientRect(handle(), &r);
  return r.right - r.left;
}

int SkinnedWindow::client_height() const {
  RECT r;
  GetClientRect(handle(), &r);
  return r.bottom - r.top;
}

void SkinnedWindow::InvalidateArea(const gfx::Rect& area) {
  // The controls give unscaled areas, Windows wants device pixels: at twice the base density,
  // 10,10,20,20 becomes 20,20,40,40.
  const gfx::Rect device = display::ScaleRect(area, dpi_);
  const RECT r = {device.left, device.top, device.right, device.bottom};
  InvalidateRect(handle(), &r, FALSE);
}

void SkinnedWindow::AddControl(PictureControl& control) { controls_.Add(control); }

// `area` is in device pixels of the client area. At the base density these match the controls' own
// pixels, so no resampling is needed.
gfx::Image SkinnedWindow::ComposeFrame(const gfx::Rect& area) const {
  if (dpi_ == display::kBaseDpi) return controls_.ComposeFrame(area, color_);
  return controls_.ComposeFrameAtDpi(area, color_, dpi_, resampled_);
}

void SkinnedWindow::OnDpiChanged(int dpi, const RECT& suggested) {
  // Set before SetWindowPos, which sends its size messages at once: their handlers must already
  // see the new density. What resampled_ holds belongs to the old one and goes first too.
  dpi_ = dpi;
  resampled_.Clear();
  SetWindowPos(handle(), nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
               suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
  DpiChanged();
  InvalidateRect(handle(), nullptr, FALSE);
}

int SkinnedWindow::Unscaled(int device) const { return display::UnscaleCoordinate(device, dpi_); }

void SkinnedWindow::Paint() {
  const PaintScope paint(handle());
  const RECT& r = paint.area();
  // Only the invalid part inside the client area is composed; with an empty one, PaintScope still
  // marks the window as painted.
  const gfx::Rect area = gfx::Intersect({r.left, r.top, r.right, r.bottom}, {0, 0, client_width(), client_height()});
  if (!area.empty()) DrawFrame(paint.dc(), area.left, area.top, ComposeFrame(area));
  TARSEL_STARTUP_MARK("first paint");
}

void SkinnedWindow::OnMouseMove(int x, int y) {
  if (!tracking_leave_) {
    TRACKMOUSEEVENT track = {sizeof track, TME_LEAVE, handle(), 0};
    // If the request fails the flag stays false, and the next move tries again.
    tracking_leave_ = TrackMouseEvent(&track) != FALSE;
  }
  controls_.PointerMoved(Unscaled(x), Unscaled(y));
}

void SkinnedWindow::OnButtonDown(MouseButton button, int x, int y) {
  // As with any control, a left press on a control captures the mouse so that the release is seen.
  if (controls_.ButtonDown(button, Unscaled(x), Unscaled(y))) SetCapture(handle());
}

void SkinnedWindow::OnLeftButtonUp(int x, int y) {
  // This must come before ReleaseCapture, which sends WM_CAPTURECHANGED at once: its Disarm would
  // forget the pressed control, and the click would be lost.
  PictureControl* clicked = controls_.LeftButtonUp(Unscaled(x), Unscaled(y));
  if (GetCapture() == handle()) ReleaseCapture();
  // Run last, with the capture already given up, so a handler that opens a box or another window
  // does not hold the mouse.
  if (clicked && clicked->on_click) clicked->on_click();
}

bool SkinnedWindow::OnSetCursor() {
  POINT p;
  // WM_SETCURSOR carries no position, so the pointer is looked up and turned into client
  // coordinates.
  GetCursorPos(&p);
  ScreenToClient(handle(), &p);
  PictureControl* under = controls_.At(Unscaled(p.x), Unscaled(p.y));
  SetCursor(LoadCursorW(nullptr, under && under->hand_cursor() ? IDC_HAND : IDC_ARROW));
  return true;
}

}  // namespace tarsel::ui
