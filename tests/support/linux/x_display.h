// The X display as the tests see it, through a connection of their own: real pixels (XGetImage of the root),
// window shapes (XShape), pointer and buttons (XTest, the same input a player's mouse gives), properties and
// the messages clients send the window manager.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "core/graphics/image.h"

// Xlib's own names stay in the .cpp files: its macros (None, Bool, Status) collide with GoogleTest's names.
struct _XDisplay;

namespace tarsel::test {

using XWindow = unsigned long;
using XAtom = unsigned long;

enum class ShapeKind { kBounding, kInput };

class XDisplay {
 public:
  // The display DISPLAY names, or the one `name` names (":12").
  XDisplay();
  explicit XDisplay(const std::string& name);
  ~XDisplay();
  XDisplay(const XDisplay&) = delete;
  XDisplay& operator=(const XDisplay&) = delete;

  _XDisplay* get() const { return display_; }
  XWindow root() const;
  XAtom AtomOf(const char* name) const;

  // The screen's pixels in `area` (screen pixels, clipped to the screen) as opaque 0xFFRRGGBB words.
  gfx::Image Capture(const gfx::Rect& area) const;
  gfx::Rgb PixelAt(int x, int y) const;

  // The rectangles of a window's bounding or input shape, in window pixels.
  std::vector<gfx::Rect> Shape(XWindow window, ShapeKind kind) const;
  // The window's rectangle on the screen (its origin in root coordinates and its size).
  gfx::Rect Geometry(XWindow window) const;
  // Whether the window places itself, past any window manager (a menu, a tooltip): override-redirect.
  bool IsPopup(XWindow window) const;
  // Bits per pixel of the window: 32 for a window with alpha.
  int Depth(XWindow window) const;
  gfx::Rect Screen() const;

  // The player's pointer and buttons. Each call reaches the server before it returns.
  void MovePointer(int x, int y) const;
  void PressButton(unsigned button) const;
  void ReleaseButton(unsigned button) const;
  void Click(int x, int y, unsigned button = 1) const;
  // The server's clock now, as it stamps the events it sends (milliseconds): later than every event it made from
  // this connection's requests before.
  unsigned long ServerTime() const;
  // Presses the keys named (X key names: "Control_L", "n") in order, then releases them in reverse order, as a
  // player's chord.
  void PressKeys(const std::vector<std::string>& names) const;
  // Takes the pointer for this connection; false when another client holds it (a button held down, a window
  // being moved). UngrabPointer gives it back.
  bool TryGrabPointer() const;
  void UngrabPointer() const;

  // The viewable top-level windows of process `pid` (by _NET_WM_PID), in stacking order, bottom first.
  std::vector<XWindow> WindowsOf(long pid) const;
  // The top-level window of process `pid` that the pointer is in, as the server has it (where a click goes: input
  // shapes count, a window above hides those below), and the pointer's place in it; nullopt when it is in none.
  struct PointerPlace {
    XWindow window = 0;
    int x = 0;
    int y = 0;
  };
  std::optional<PointerPlace> PointerIn(long pid) const;
  // The top-level window of process `pid` that has the keyboard focus; 0 when none of them has it.
  XWindow KeyboardFocusOf(long pid) const;
  // Gives a window the keyboard focus, as a window manager does when the player clicks it.
  void Focus(XWindow window) const;
  // Asks a window to close as a window manager does for Alt+F4 or the taskbar: WM_PROTOCOLS / WM_DELETE_WINDOW.
  void AskToClose(XWindow window) const;
  // Moves and sizes a window from outside, as a window manager may.
  void MoveResize(XWindow window, const gfx::Rect& bounds) const;

  // A window property as text (UTF8_STRING or STRING) or as 32-bit values of the type named `type` ("CARDINAL",
  // "ATOM", "WINDOW"); empty when it is not set.
  std::string TextProperty(XWindow window, const char* name) const;
  std::vector<long> NumberProperty(XWindow window, const char* name, const char* type = "CARDINAL") const;
  void SetNumbers(XWindow window, const char* name, const char* type, const std::vector<long>& values) const;
  void DeleteProperty(XWindow window, const char* name) const;

 private:
  _XDisplay* display_;
};

// What clients ask of the window manager: ClientMessage events sent to the root window (WM_CHANGE_STATE to
// iconify, _NET_WM_STATE to maximise), seen by listening on the root as a window manager does.
class RootMessageWatch {
 public:
  explicit RootMessageWatch(const XDisplay& display);
  // Waits for a message of type `type` about `window` whose first number is `first`.
  bool WaitFor(const char* type, XWindow window, long first, std::chrono::milliseconds timeout);

 private:
  const XDisplay& display_;
};

// A compositing manager, as far as the programs on the screen can tell: the owner of the screen's _NET_WM_CM_S0
// selection. Nothing composites: the X server shows each window's own pixels. Released when it goes.
class CompositingManagerSelection {
 public:
  explicit CompositingManagerSelection(const XDisplay& display);
  ~CompositingManagerSelection();
  CompositingManagerSelection(const CompositingManagerSelection&) = delete;
  CompositingManagerSelection& operator=(const CompositingManagerSelection&) = delete;

 private:
  const XDisplay& display_;
  XWindow owner_ = 0;
};

// A desktop whose window manager publishes a work area, as a panel's desktop does: the check window and the
// _NET_SUPPORTED list of the window-manager conventions (naming _NET_WORKAREA only, so clients still place and
// focus their windows themselves) and _NET_WORKAREA on the root. Removed when it goes.
class PublishedWorkArea {
 public:
  PublishedWorkArea(const XDisplay& display, const gfx::Rect& area);
  ~PublishedWorkArea();
  void Change(const gfx::Rect& area);

 private:
  const XDisplay& display_;
  XWindow check_ = 0;
};

}  // namespace tarsel::test
