/*
 * Drives and inspects an X server over one Xlib connection, so that a test can read pixels, shapes
 * and properties and act as the player or the window manager. XDisplay opens the connection and
 * closes it; the helper classes borrow it by reference and must go before it does. Xlib buffers
 * requests, so methods such as MovePointer and SetNumbers finish with XSync, which waits until the
 * server has processed them. Windows are matched to a process by their _NET_WM_PID property.
 */
#include "support/linux/x_display.h"

#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/shape.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <stdexcept>
#include <thread>

namespace tarsel::test {
namespace {

// An XImage keeps its pixels apart from its struct: XDestroyImage frees both, where XFree would
// free one.
struct XImageDeleter {
  void operator()(XImage* image) const { XDestroyImage(image); }
};

struct XFreeDeleter {
  void operator()(void* p) const {
    if (p) XFree(p);
  }
};

}  // namespace

XDisplay::XDisplay() : display_(XOpenDisplay(nullptr)) {
  if (!display_) throw std::runtime_error("cannot open the X display (is DISPLAY set?)");
}

XDisplay::XDisplay(const std::string& name) : display_(XOpenDisplay(name.c_str())) {
  if (!display_) throw std::runtime_error("cannot open the X display " + name);
}

XDisplay::~XDisplay() { XCloseDisplay(display_); }

XWindow XDisplay::root() const { return DefaultRootWindow(display_); }

XAtom XDisplay::AtomOf(const char* name) const { return XInternAtom(display_, name, False); }

gfx::Rect XDisplay::Screen() const {
  return {0, 0, DisplayWidth(display_, DefaultScreen(display_)), DisplayHeight(display_, DefaultScreen(display_))};
}

gfx::Image XDisplay::Capture(const gfx::Rect& area) const {
  // XGetImage fails with a BadMatch error for an area that reaches off the root window, so the
  // request is clipped first. The image starts at the clipped corner: {-10, 0, 20, 10} gives 20 x
  // 10 pixels whose (0, 0) is screen (0, 0).
  const gfx::Rect r = gfx::Intersect(area, Screen());
  gfx::Image image = gfx::MakeImage(r.width(), r.height(), {0, 0, 0});
  if (r.empty()) return image;
  std::unique_ptr<XImage, XImageDeleter> shot(XGetImage(display_, root(), r.left, r.top,
                                                        static_cast<unsigned>(r.width()),
                                                        static_cast<unsigned>(r.height()), AllPlanes, ZPixmap));
  if (!shot) throw std::runtime_error("XGetImage failed");
  const bool words = shot->bits_per_pixel == 32 && shot->byte_order == LSBFirst;
  for (int y = 0; y < r.height(); ++y)
    for (int x = 0; x < r.width(); ++x) {
      // A 24-bit screen's pixels are 32-bit words in memory: read straight, as XGetPixel would, only faster.
      uint32_t pixel = 0;
      if (words) {
        // Rows may be padded, so the row step is bytes_per_line and not width * 4: with 5120 bytes
        // a line, pixel (3, 2) starts at 2 * 5120 + 3 * 4 = 10252.
        std::memcpy(&pixel, shot->data + static_cast<size_t>(y) * shot->bytes_per_line + static_cast<size_t>(x) * 4, 4);
      } else {
        pixel = static_cast<uint32_t>(XGetPixel(shot.get(), x, y));
      }
      // The top byte of a 24-bit pixel carries no colour, so full alpha replaces it: 0x00336699
      // becomes 0xFF336699.
      image.at(x, y) = 0xFF000000u | (pixel & 0xFFFFFF);
    }
  return image;
}

gfx::Rgb XDisplay::PixelAt(int x, int y) const { return gfx::ColorOf(Capture({x, y, x + 1, y + 1}).at(0, 0)); }

std::vector<gfx::Rect> XDisplay::Shape(XWindow window, ShapeKind kind) const {
  int count = 0, ordering = 0;
  std::unique_ptr<XRectangle, XFreeDeleter> rects(XShapeGetRectangles(
      display_, window, kind == ShapeKind::kBounding ? ShapeBounding : ShapeInput, &count, &ordering));
  std::vector<gfx::Rect> shape;
  for (int i = 0; i < count; ++i) {
    const XRectangle& r = rects.get()[i];
    shape.push_back({r.x, r.y, r.x + r.width, r.y + r.height});
  }
  return shape;
}

gfx::Rect XDisplay::Geometry(XWindow window) const {
  XWindowAttributes attributes{};
  XGetWindowAttributes(display_, window, &attributes);
  int x = 0, y = 0;
  Window child = 0;
  // The attributes give a position relative to the parent, which may be a window manager's frame,
  // so the window's own (0, 0) is translated to the root instead.
  XTranslateCoordinates(display_, window, root(), 0, 0, &x, &y, &child);
  return {x, y, x + attributes.width, y + attributes.height};
}

bool XDisplay::IsPopup(XWindow window) const {
  XWindowAttributes attributes{};
  XGetWindowAttributes(display_, window, &attributes);
  return attributes.override_redirect;
}

int XDisplay::Depth(XWindow window) const {
  XWindowAttributes attributes{};
  XGetWindowAttributes(display_, window, &attributes);
  return attributes.depth;
}

void XDisplay::MovePointer(int x, int y) const {
  // The last argument of the XTest calls is a delay, and CurrentTime is 0: the event happens at
  // once.
  XTestFakeMotionEvent(display_, DefaultScreen(display_), x, y, CurrentTime);
  XSync(display_, False);
}

void XDisplay::PressButton(unsigned button) const {
  XTestFakeButtonEvent(display_, button, True, CurrentTime);
  XSync(display_, False);
}

void XDisplay::ReleaseButton(unsigned button) const {
  XTestFakeButtonEvent(display_, button, False, CurrentTime);
  XSync(display_, False);
}

void XDisplay::Click(int x, int y, unsigned button) const {
  MovePointer(x, y);
  PressButton(button);
  ReleaseButton(button);
}

unsigned long XDisplay::ServerTime() const {
  // The server stamps the notice of a property change with its time: a change that changes nothing, on a window
  // of this connection's own that no one else sees.
  const Window window = XCreateSimpleWindow(display_, root(), 0, 0, 1, 1, 0, 0, 0);
  // The mask must be selected before the property changes, or no notice is sent and XWindowEvent
  // waits forever.
  XSelectInput(display_, window, PropertyChangeMask);
  const Atom atom = AtomOf("TARSEL_TEST_TIME");
  XChangeProperty(display_, window, atom, XA_STRING, 8, PropModeAppend, nullptr, 0);
  XEvent event{};
  // This blocks for a notice on this window alone and leaves other events queued, such as those
  // RootMessageWatch waits for.
  XWindowEvent(display_, window, PropertyChangeMask, &event);
  XDestroyWindow(display_, window);
  XSync(display_, False);
  return event.xproperty.time;
}

std::vector<XWindow> XDisplay::WindowsOf(long pid) const {
  std::vector<XWindow> found;
  // A reparenting window manager puts each client's window into a frame of its own: the client's window is then
  // a child (or grandchild) of the root's child.
  const std::function<void(Window, int)> visit = [&](Window window, int depth) {
    Window root_window = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display_, window, &root_window, &parent, &children, &count)) return;
    std::unique_ptr<Window, XFreeDeleter> owned(children);
    for (unsigned i = 0; i < count; ++i) {
      XWindowAttributes attributes{};
      // A window is viewable only when it and all its ancestors are mapped, so a hidden one can be
      // skipped with its whole subtree.
      if (!XGetWindowAttributes(display_, children[i], &attributes) || attributes.map_state != IsViewable) continue;
      const std::vector<long> owner = NumberProperty(children[i], "_NET_WM_PID");
      if (owner.size() == 1 && owner[0] == pid) {
        found.push_back(children[i]);
      } else if (depth < 2) {
        // Depth is 0 at the root, so windows up to three levels below it are tested. A window that
        // matches is not entered, so its own child windows are not listed.
        visit(children[i], depth + 1);
      }
    }
  };
  visit(root(), 0);
  return found;
}

std::optional<XDisplay::PointerPlace> XDisplay::PointerIn(long pid) const {
  // Down from the root, through a window manager's frames, to the client's window.
  Window window = root();
  // Each turn steps to the child under the pointer, testing at most four levels below the root. A
  // child of 0 means that no child contains the pointer, which ends the search.
  for (int depth = 0; depth < 4; ++depth) {
    Window root_window = 0, child = 0;
    int root_x = 0, root_y = 0, x = 0, y = 0;
    unsigned mask = 0;
    if (!XQueryPointer(display_, window, &root_window, &child, &root_x, &root_y, &x, &y, &mask) || !child)
      return std::nullopt;
    const std::vector<long> owner = NumberProperty(child, "_NET_WM_PID");
    if (owner.size() == 1 && owner[0] == pid) {
      Window inner = 0;
      // The first query's coordinates are relative to the parent; asking again on the child makes
      // x and y relative to it.
      XQueryPointer(display_, child, &root_window, &inner, &root_x, &root_y, &x, &y, &mask);
      return PointerPlace{child, x, y};
    }
    window = child;
  }
  return std::nullopt;
}

XWindow XDisplay::KeyboardFocusOf(long pid) const {
  Window focus = 0;
  int revert = 0;
  // The answer may be None (0) or PointerRoot (1), which are no windows and must not reach the
  // queries below.
  XGetInputFocus(display_, &focus, &revert);
  // The focus may lie on a window inside the top-level one.
  while (focus && focus != PointerRoot && focus != root()) {
    const std::vector<long> owner = NumberProperty(focus, "_NET_WM_PID");
    if (owner.size() == 1 && owner[0] == pid) return focus;
    Window root_window = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display_, focus, &root_window, &parent, &children, &count)) return 0;
    if (children) XFree(children);
    // A focus in another process's window climbs to the root without a match and so yields 0.
    focus = parent;
  }
  return 0;
}

void XDisplay::Focus(XWindow window) const {
  XSetInputFocus(display_, window, RevertToParent, CurrentTime);
  XSync(display_, False);
}

void XDisplay::AskToClose(XWindow window) const {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = AtomOf("WM_PROTOCOLS");
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(AtomOf("WM_DELETE_WINDOW"));
  event.xclient.data.l[1] = CurrentTime;
  // With an empty event mask the server delivers the event to the client that created the window,
  // whatever that client selected.
  XSendEvent(display_, window, False, NoEventMask, &event);
  XSync(display_, False);
}

void XDisplay::MoveResize(XWindow window, const gfx::Rect& bounds) const {
  XMoveResizeWindow(display_, window, bounds.left, bounds.top, static_cast<unsigned>(bounds.width()),
                    static_cast<unsigned>(bounds.height()));
  XSync(display_, False);
}

void XDisplay::PressKeys(const std::vector<std::string>& names) const {
  // All names are resolved before the first press, so an unknown one throws with no key left held
  // down.
  std::vector<KeyCode> codes;
  for (const std::string& name : names) {
    const KeyCode code = XKeysymToKeycode(display_, XStringToKeysym(name.c_str()));
    if (code == 0) throw std::runtime_error("no key for " + name);
    codes.push_back(code);
  }
  for (const KeyCode code : codes) XTestFakeKeyEvent(display_, code, True, CurrentTime);
  for (auto code = codes.rbegin(); code != codes.rend(); ++code) XTestFakeKeyEvent(display_, *code, False, CurrentTime);
  XSync(display_, False);
}

bool XDisplay::TryGrabPointer() const {
  return XGrabPointer(display_, root(), False, ButtonPressMask, GrabModeAsync, GrabModeAsync, None, None,
                      CurrentTime) == GrabSuccess;
}

void XDisplay::UngrabPointer() const {
  XUngrabPointer(display_, CurrentTime);
  XSync(display_, False);
}

std::string XDisplay::TextProperty(XWindow window, const char* name) const {
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* raw = nullptr;
  // The length counts 32-bit units, so at most 4096 * 4 = 16384 bytes are read and a longer text
  // is cut.
  XGetWindowProperty(display_, window, AtomOf(name), 0, 4096, False, AnyPropertyType, &type, &format, &count, &after,
                     &raw);
  std::unique_ptr<unsigned char, XFreeDeleter> data(raw);
  if (!data || format != 8) return "";
  return std::string(reinterpret_cast<const char*>(data.get()), count);
}

std::vector<long> XDisplay::NumberProperty(XWindow window, const char* name, const char* type_name) const {
  const Atom wanted = AtomOf(type_name);
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* raw = nullptr;
  // When the property has another type than the one asked for, the server returns no items and the
  // result is empty.
  XGetWindowProperty(display_, window, AtomOf(name), 0, 1 << 20, False, wanted, &type, &format, &count, &after, &raw);
  std::unique_ptr<unsigned char, XFreeDeleter> data(raw);
  if (!data || format != 32) return {};
  // Xlib hands over format 32 items as an array of long, 8 bytes each on 64-bit Linux, so they
  // must not be read as int32_t.
  const auto* values = reinterpret_cast<const long*>(data.get());
  return std::vector<long>(values, values + count);
}

// Format 32 means an array of long here too, so the values pass unconverted. An empty list leaves
// the property set with no items, unlike DeleteProperty.
void XDisplay::SetNumbers(XWindow window, const char* name, const char* type, const std::vector<long>& values) const {
  XChangeProperty(display_, window, AtomOf(name), AtomOf(type), 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(values.data()), static_cast<int>(values.size()));
  XSync(display_, False);
}

void XDisplay::DeleteProperty(XWindow window, const char* name) const {
  XDeleteProperty(display_, window, AtomOf(name));
  XSync(display_, False);
}

RootMessageWatch::RootMessageWatch(const XDisplay& display) : display_(display) {
  // A window manager's own mask would be SubstructureRedirectMask; SubstructureNotifyMask sees the same
  // messages without taking the window manager's place.
  XSelectInput(display_.get(), display_.root(), SubstructureNotifyMask);
  // The selection must have reached the server before the caller provokes a message, since earlier
  // ones are not delivered later.
  XSync(display_.get(), False);
}

// Events that do not match are taken off the queue and dropped, so waits must follow the order of
// the messages: waiting for the second one first loses the first.
bool RootMessageWatch::WaitFor(const char* type, XWindow window, long first, std::chrono::milliseconds timeout) {
  const Atom wanted = display_.AtomOf(type);
  const auto until = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    // XPending does not block, where XNextEvent on an empty queue would wait past the deadline.
    // The time is checked after the queue is drained, so a timeout of 0 still sees events already
    // there.
    while (XPending(display_.get()) > 0) {
      XEvent event{};
      XNextEvent(display_.get(), &event);
      if (event.type == ClientMessage && event.xclient.message_type == wanted && event.xclient.window == window &&
          event.xclient.data.l[0] == first)
        return true;
    }
    if (std::chrono::steady_clock::now() >= until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

CompositingManagerSelection::CompositingManagerSelection(const XDisplay& display) : display_(display) {
  owner_ = XCreateSimpleWindow(display_.get(), display_.root(), -10, -10, 1, 1, 0, 0, 0);
  XSetSelectionOwner(display_.get(), display_.AtomOf("_NET_WM_CM_S0"), owner_, CurrentTime);
  XSync(display_.get(), False);
}

CompositingManagerSelection::~CompositingManagerSelection() {
  // The selection goes with its owner window.
  XDestroyWindow(display_.get(), owner_);
  XSync(display_.get(), False);
}

PublishedWorkArea::PublishedWorkArea(const XDisplay& display, const gfx::Rect& area) : display_(display) {
  check_ = XCreateSimpleWindow(display_.get(), display_.root(), -10, -10, 1, 1, 0, 0, 0);
  const std::vector<long> check{static_cast<long>(check_)};
  // The check window and the root both name the check window, which lets a client tell a live
  // window manager from a stale property left on the root.
  display_.SetNumbers(check_, "_NET_SUPPORTING_WM_CHECK", "WINDOW", check);
  display_.SetNumbers(display_.root(), "_NET_SUPPORTING_WM_CHECK", "WINDOW", check);
  display_.SetNumbers(display_.root(), "_NET_SUPPORTED", "ATOM", {static_cast<long>(display_.AtomOf("_NET_WORKAREA"))});
  Change(area);
}

PublishedWorkArea::~PublishedWorkArea() {
  // The root's properties go first, so that the root never names a window already destroyed.
  for (const char* name : {"_NET_WORKAREA", "_NET_SUPPORTED", "_NET_SUPPORTING_WM_CHECK"})
    display_.DeleteProperty(display_.root(), name);
  XDestroyWindow(display_.get(), check_);
  XSync(display_.get(), False);
}

void PublishedWorkArea::Change(const gfx::Rect& area) {
  // The property holds origin and size, not edges: {0, 30, 1280, 1024} is written as 0, 30, 1280,
  // 994.
  display_.SetNumbers(display_.root(), "_NET_WORKAREA", "CARDINAL", {area.left, area.top, area.width(), area.height()});
}

}  // namespace tarsel::test
