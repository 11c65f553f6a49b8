// A window cut out of the desktop along its picture: the pixels of the colour key show the desktop and let the
// pointer through. Where a compositor blends windows by their alpha (every Wayland compositor, an X server with a
// compositing manager) the window draws those pixels fully transparent and only its input region is cut, so it
// never claims to be opaque where it is not; on an X server without one it takes an X shape, as windows always
// could there. On X the shapes are set in device pixels, so at a scale of 2 the outline follows the 2x picture.
#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <vector>

#include "core/graphics/image.h"
#include "platform_linux/glib_owners.h"
#include "platform_linux/gobject_ptr.h"
#include "services/signal_connections_linux.h"

namespace tarsel::ui {

class WindowCutOut {
 public:
  // Before `window` is realised: asks for a visual with alpha where one can show, and a background of nothing.
  // `changed` is called when the way of cutting changes (a compositing manager starts or stops): the owner then
  // draws and cuts again.
  WindowCutOut(GtkWindow* window, std::function<void()> changed);
  ~WindowCutOut();
  WindowCutOut(const WindowCutOut&) = delete;
  WindowCutOut& operator=(const WindowCutOut&) = delete;

  // True: the desktop blends the window by its alpha, and the key's pixels are to be drawn transparent. False: the
  // shape cuts them away and the window is drawn opaque.
  bool by_alpha() const;
  // Cuts the window along `frame`, the whole window drawn opaque at device pixels (`scale` device pixels for each
  // window pixel): its pixels of exactly `key` go. Kept and applied again whenever the window is realised.
  void Apply(const gfx::Image& frame, gfx::Rgb key, int scale);

 private:
  void ApplyToWindow();

  GtkWindow* window_;
  std::function<void()> changed_;
  std::vector<gfx::Rect> runs_;         // device pixels
  CairoRegionOwner window_pixel_runs_;  // the same in window pixels
  GObjectPtr<GtkCssProvider> style_;
  SignalConnections signals_;
};

}  // namespace tarsel::ui
