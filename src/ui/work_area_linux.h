// The primary monitor's work area (the screen less the desktop's panels, as the window manager reports it), a
// watch on its changes, and whether the desktop itself maximises windows.
#pragma once

#include <gdk/gdk.h>

#include <functional>

#include "core/graphics/image.h"
#include "services/signal_connections_linux.h"

namespace tarsel::ui {

// In screen pixels. Without a window manager it is the whole primary monitor.
gfx::Rect PrimaryWorkArea();
// The primary monitor's whole rectangle, in screen pixels.
gfx::Rect PrimaryMonitorArea();

// Whether the desktop places and sizes the program's top-level windows and maximises one that asks for it: every
// Wayland compositor, and an X window manager that supports the maximised states. Without one (a bare X server, or
// a desktop that only publishes a work area) a window that should fill the work area has to place itself.
bool DesktopMaximisesWindows();

// Calls `changed` whenever the work area may have changed: the window manager announced a new one (a panel
// moved or resized) or the monitors changed. Stops when it goes.
class WorkAreaWatch {
 public:
  explicit WorkAreaWatch(std::function<void()> changed);
  ~WorkAreaWatch();
  WorkAreaWatch(const WorkAreaWatch&) = delete;
  WorkAreaWatch& operator=(const WorkAreaWatch&) = delete;

 private:
  static GdkFilterReturn FilterRootEvent(GdkXEvent* native, GdkEvent* event, gpointer self);

  std::function<void()> changed_;
  GdkWindow* root_ = nullptr;  // the screen's root window; GDK owns it for the display's life
  SignalConnections signals_;
};

}  // namespace tarsel::ui
