#include "ui/work_area_linux.h"

#include <gdk/gdkx.h>

#include <cstring>

namespace tarsel::ui {
namespace {

GdkMonitor* PrimaryMonitor(GdkDisplay* display) {
  GdkMonitor* monitor = gdk_display_get_primary_monitor(display);
  return monitor ? monitor : gdk_display_get_monitor(display, 0);
}

// The root window properties in which window managers publish the work area: the standard one and GTK's own
// per-monitor list, which GDK prefers when it is there.
bool IsWorkAreaProperty(GdkDisplay* display, Atom atom) {
  const char* name = gdk_x11_get_xatom_name_for_display(display, atom);
  return name && (std::strcmp(name, "_NET_WORKAREA") == 0 || std::strncmp(name, "_GTK_WORKAREAS", 14) == 0);
}

gfx::Rect ToRect(const GdkRectangle& r) { return {r.x, r.y, r.x + r.width, r.y + r.height}; }

}  // namespace

gfx::Rect PrimaryWorkArea() {
  GdkRectangle area{};
  if (GdkMonitor* monitor = PrimaryMonitor(gdk_display_get_default())) gdk_monitor_get_workarea(monitor, &area);
  return ToRect(area);
}

gfx::Rect PrimaryMonitorArea() {
  GdkRectangle area{};
  if (GdkMonitor* monitor = PrimaryMonitor(gdk_display_get_default())) gdk_monitor_get_geometry(monitor, &area);
  return ToRect(area);
}

bool DesktopMaximisesWindows() {
  GdkDisplay* display = gdk_display_get_default();
  // Wayland has no work area and no way for a client to place itself: the compositor always decides.
  if (!GDK_IS_X11_DISPLAY(display)) return true;
  GdkScreen* screen = gdk_display_get_default_screen(display);
  return gdk_x11_screen_supports_net_wm_hint(screen, gdk_atom_intern_static_string("_NET_WM_STATE_MAXIMIZED_VERT")) &&
         gdk_x11_screen_supports_net_wm_hint(screen, gdk_atom_intern_static_string("_NET_WM_STATE_MAXIMIZED_HORZ"));
}

WorkAreaWatch::WorkAreaWatch(std::function<void()> changed) : changed_(std::move(changed)) {
  GdkScreen* screen = gdk_screen_get_default();
  signals_.Connect<void()>(screen, "monitors-changed", [this] { changed_(); });
  signals_.Connect<void()>(screen, "size-changed", [this] { changed_(); });
  if (GDK_IS_X11_DISPLAY(gdk_display_get_default())) {
    root_ = gdk_screen_get_root_window(screen);
    gdk_window_set_events(root_, GdkEventMask(gdk_window_get_events(root_) | GDK_PROPERTY_CHANGE_MASK));
    gdk_window_add_filter(root_, &WorkAreaWatch::FilterRootEvent, this);
  }
}

WorkAreaWatch::~WorkAreaWatch() {
  if (root_) gdk_window_remove_filter(root_, &WorkAreaWatch::FilterRootEvent, this);
}

GdkFilterReturn WorkAreaWatch::FilterRootEvent(GdkXEvent* native, GdkEvent*, gpointer self) {
  const auto* event = static_cast<const XEvent*>(native);
  if (event->type == PropertyNotify && IsWorkAreaProperty(gdk_display_get_default(), event->xproperty.atom)) {
    Guarded([&] { static_cast<WorkAreaWatch*>(self)->changed_(); });
  }
  return GDK_FILTER_CONTINUE;
}

}  // namespace tarsel::ui
