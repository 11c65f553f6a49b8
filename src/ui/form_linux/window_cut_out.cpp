#include "ui/form_linux/window_cut_out.h"

#include <X11/extensions/shape.h>
#include <gdk/gdkx.h>

#include "core/graphics/window_shape.h"
#include "platform_linux/glib_owners.h"

namespace tarsel::ui {
namespace {

bool OnX11(GtkWindow* window) { return GDK_IS_X11_DISPLAY(gtk_widget_get_display(GTK_WIDGET(window))); }

int FloorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }
int CeilDiv(int a, int b) { return -FloorDiv(-a, b); }

// The window pixels that hold at least one device pixel of the runs: the input region where it can only be given in
// window pixels (Wayland's surface coordinates). Made in one call: joined rectangle by rectangle, the runs
// of the login picture (about 1,300) took milliseconds.
CairoRegionOwner WindowPixelRegion(const std::vector<gfx::Rect>& runs, int scale) {
  std::vector<cairo_rectangle_int_t> rects;
  rects.reserve(runs.size());
  for (const gfx::Rect& r : runs) {
    const int left = FloorDiv(r.left, scale), top = FloorDiv(r.top, scale);
    rects.push_back({left, top, CeilDiv(r.right, scale) - left, CeilDiv(r.bottom, scale) - top});
  }
  return CairoRegionOwner(cairo_region_create_rectangles(rects.data(), static_cast<int>(rects.size())));
}

// Sets one of the X window's shapes to the runs, in device pixels. GDK would scale a region given in window pixels
// by the window's scale, which loses the 2x picture's own outline.
void SetXShape(GdkWindow* window, int kind, const std::vector<gfx::Rect>& runs) {
  std::vector<XRectangle> rects;
  rects.reserve(runs.size());
  for (const gfx::Rect& r : runs)
    rects.push_back({static_cast<short>(r.left), static_cast<short>(r.top), static_cast<unsigned short>(r.width()),
                     static_cast<unsigned short>(r.height())});
  // The runs come row by row, left to right, one pixel high: each row is a band of its own.
  XShapeCombineRectangles(GDK_WINDOW_XDISPLAY(window), GDK_WINDOW_XID(window), kind, 0, 0, rects.data(),
                          static_cast<int>(rects.size()), ShapeSet, YXBanded);
}

void RemoveXShape(GdkWindow* window, int kind) {
  XShapeCombineMask(GDK_WINDOW_XDISPLAY(window), GDK_WINDOW_XID(window), kind, 0, 0, 0 /* None */, ShapeSet);
}

}  // namespace

WindowCutOut::WindowCutOut(GtkWindow* window, std::function<void()> changed)
    : window_(window),
      changed_(std::move(changed)),
      window_pixel_runs_(cairo_region_create()),
      style_(GObjectPtr<GtkCssProvider>::Adopt(gtk_css_provider_new())) {
  // Nothing is painted under the face: GTK then tells the compositor of no opaque part of the window either.
  gtk_css_provider_load_from_data(style_.get(), "* { background-color: transparent; background-image: none; }", -1,
                                  nullptr);
  gtk_style_context_add_provider(gtk_widget_get_style_context(GTK_WIDGET(window_)), GTK_STYLE_PROVIDER(style_.get()),
                                 GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  GdkScreen* screen = gtk_widget_get_screen(GTK_WIDGET(window_));
  if (OnX11(window_) && gdk_screen_is_composited(screen)) {
    if (GdkVisual* rgba = gdk_screen_get_rgba_visual(screen)) gtk_widget_set_visual(GTK_WIDGET(window_), rgba);
  }
  signals_.Connect<void()>(screen, "composited-changed", [this] {
    ApplyToWindow();
    changed_();
  });
  // The outline before the window is first shown; and again once it is mapped, since GTK sets the input shape of a
  // window it realises to the region it keeps, in window pixels, after the realize handlers.
  signals_.Connect<void()>(window_, "realize", [this] { ApplyToWindow(); });
  signals_.Connect<void()>(window_, "map", [this] { ApplyToWindow(); });
}

WindowCutOut::~WindowCutOut() { signals_.DisconnectAll(); }

bool WindowCutOut::by_alpha() const {
  if (!OnX11(window_)) return true;
  GdkScreen* screen = gtk_widget_get_screen(GTK_WIDGET(window_));
  // The visual is chosen once, before the window exists: a window made without alpha keeps its shape even when a
  // compositing manager starts later, and one made with alpha takes a shape again when the manager goes.
  const GdkVisual* rgba = gdk_screen_get_rgba_visual(screen);
  return rgba && gtk_widget_get_visual(GTK_WIDGET(window_)) == rgba && gdk_screen_is_composited(screen);
}

void WindowCutOut::Apply(const gfx::Image& frame, gfx::Rgb key, int scale) {
  runs_ = gfx::ShapeOutsideKey(frame, key);
  window_pixel_runs_ = WindowPixelRegion(runs_, scale);
  ApplyToWindow();
}

void WindowCutOut::ApplyToWindow() {
  GtkWidget* widget = GTK_WIDGET(window_);
  // GTK keeps this region and gives it to the window whenever it realises it: on Wayland that is the input region
  // (which Wayland takes in window pixels only); on X it is replaced below by the one in device pixels.
  gtk_widget_input_shape_combine_region(widget, window_pixel_runs_.get());
  if (!OnX11(window_)) return;
  GdkWindow* window = gtk_widget_get_window(widget);
  if (!window) return;  // done again once it is realised
  SetXShape(window, ShapeInput, runs_);
  if (by_alpha()) {
    RemoveXShape(window, ShapeBounding);
  } else {
    SetXShape(window, ShapeBounding, runs_);
  }
  XFlush(GDK_WINDOW_XDISPLAY(window));
}

}  // namespace tarsel::ui
