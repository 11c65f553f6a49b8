/*
 * Joins a GTK drawing area to a set of picture controls. The constructor connects the draw,
 * pointer, crossing and button signals to lambdas that hold `this`; pointer positions go to
 * controls_ as whole widget pixels, and a finished click comes back as the control whose on_click
 * is run. A change of colour, key or area only queues a redraw: the pixels are made later, in
 * Draw, for the clipped part alone. Coordinates stay in widget pixels, and the display's scale
 * enters only when a frame is composed.
 */
#include "ui/form_linux/skinned_area.h"

#include "core/graphics/window_shape.h"
#include "platform_linux/glib_owners.h"
#include "services/startup_trace.h"

namespace tarsel::ui {
namespace {

MouseButton ButtonOf(const GdkEventButton& event) {
  switch (event.button) {
    case GDK_BUTTON_SECONDARY:
      return MouseButton::kRight;
    case GDK_BUTTON_MIDDLE:
      return MouseButton::kMiddle;
    default:
      return MouseButton::kLeft;
  }
}

}  // namespace

SkinnedArea::SkinnedArea(gfx::Rgb color)
    : widget_(GObjectPtr<GtkWidget>::Adopt(gtk_drawing_area_new())), color_(color) {
  // A plain drawing area does not ask for pointer or button events, so without this mask the mouse
  // handlers below would not be called.
  gtk_widget_add_events(widget(), GDK_POINTER_MOTION_MASK | GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK |
                                      GDK_ENTER_NOTIFY_MASK | GDK_LEAVE_NOTIFY_MASK);
  signals_.Connect<gboolean(cairo_t*)>(
      widget(), "draw", [this](cairo_t* cr) { return Draw(cr); }, TRUE);
  signals_.Connect<gboolean(GdkEventMotion*)>(
      widget(), "motion-notify-event",
      [this](GdkEventMotion* event) {
        OnMotion(event->x, event->y);
        return TRUE;
      },
      TRUE);
  signals_.Connect<gboolean(GdkEventCrossing*)>(
      widget(), "enter-notify-event",
      [this](GdkEventCrossing* event) {
        // Entering counts as a move, so the control under the pointer and the cursor are right
        // before the first motion event.
        OnMotion(event->x, event->y);
        return FALSE;
      },
      FALSE);
  signals_.Connect<gboolean(GdkEventCrossing*)>(
      widget(), "leave-notify-event",
      [this](GdkEventCrossing* event) {
        // A pointer grab or its end moves no pointer: only a real crossing leaves the controls.
        if (event->mode == GDK_CROSSING_NORMAL) controls_.PointerLeft();
        return FALSE;
      },
      FALSE);
  signals_.Connect<gboolean(GdkEventButton*)>(
      widget(), "button-press-event",
      [this](GdkEventButton* event) {
        // GTK reports a double click as an extra GDK_2BUTTON_PRESS after the second ordinary
        // press; the test keeps that press from being counted twice.
        if (event->type == GDK_BUTTON_PRESS) OnButtonPress(*event);
        return TRUE;
      },
      TRUE);
  signals_.Connect<gboolean(GdkEventButton*)>(
      widget(), "button-release-event",
      [this](GdkEventButton* event) {
        OnButtonRelease(*event);
        return TRUE;
      },
      TRUE);
}

// signals_ is declared last and so destroyed first, while the controls_ and widget_ its handlers
// use still exist.
SkinnedArea::~SkinnedArea() = default;

void SkinnedArea::SetColor(gfx::Rgb color) {
  color_ = color;
  gtk_widget_queue_draw(widget());
}

void SkinnedArea::SetTransparentKey(std::optional<gfx::Rgb> key) {
  if (key == transparent_key_) return;
  transparent_key_ = key;
  gtk_widget_queue_draw(widget());
}

void SkinnedArea::AddControl(PictureControl& control) { controls_.Add(control); }

void SkinnedArea::InvalidateArea(const gfx::Rect& area) {
  if (!area.empty()) gtk_widget_queue_draw_area(widget(), area.left, area.top, area.width(), area.height());
}

gfx::Image SkinnedArea::ComposeFrame(const gfx::Rect& area, int scale) const {
  return controls_.ComposeFrame(area, color_, scale);
}

gboolean SkinnedArea::Draw(cairo_t* cr) {
  GdkRectangle clip;
  if (!gdk_cairo_get_clip_rectangle(cr, &clip)) return TRUE;
  // The clip comes as a position and size, a Rect holds edges: a clip at 10,20 of 30 by 40 becomes
  // 10,20,40,60, then is cut to the widget.
  const gfx::Rect area =
      gfx::Intersect({clip.x, clip.y, clip.x + clip.width, clip.y + clip.height},
                     {0, 0, gtk_widget_get_allocated_width(widget()), gtk_widget_get_allocated_height(widget())});
  if (area.empty()) return TRUE;
  // Composed at the display's own pixels (with the pictures drawn for its scale), so nothing is enlarged after.
  const int scale = gtk_widget_get_scale_factor(widget());
  // The cairo surface below borrows these pixels without copying them, so the frame is declared
  // first and outlives it.
  gfx::Image frame = ComposeFrame(area, scale);
  TARSEL_STARTUP_MARK("first paint");
  if (transparent_key_) gfx::ClearKeyPixels(frame, *transparent_key_);
  // The frame's words are cairo's own pixel layout (premultiplied ARGB); an opaque frame shows exactly as RGB24.
  const CairoSurfaceOwner surface(cairo_image_surface_create_for_data(
      reinterpret_cast<unsigned char*>(frame.pixels.data()),
      transparent_key_ ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24, frame.width, frame.height, frame.width * 4));
  // At scale 2, an area of 100 by 50 has a frame of 200 by 100 pixels; the device scale lays it
  // back over 100 by 50 units.
  cairo_surface_set_device_scale(surface.get(), scale, scale);
  cairo_save(cr);
  // SOURCE replaces what is there, alpha included. The default operator would blend, and a cleared
  // key pixel would let the old content show.
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_surface(cr, surface.get(), area.left, area.top);
  cairo_rectangle(cr, area.left, area.top, area.width(), area.height());
  cairo_fill(cr);
  cairo_restore(cr);
  return TRUE;
}

void SkinnedArea::ShowCursorFor(const PictureControl* under) {
  GdkWindow* window = gtk_widget_get_window(widget());
  // There is no GdkWindow, and so nothing to set a cursor on, until the widget is realised.
  if (!window) return;
  if (under && under->hand_cursor()) {
    if (!hand_cursor_) {
      hand_cursor_ = GObjectPtr<GdkCursor>::Adopt(gdk_cursor_new_from_name(gdk_window_get_display(window), "pointer"));
    }
    gdk_window_set_cursor(window, hand_cursor_.get());
  } else {
    gdk_window_set_cursor(window, nullptr);
  }
}

void SkinnedArea::OnMotion(double x, double y) {
  ShowCursorFor(controls_.At(static_cast<int>(x), static_cast<int>(y)));
  controls_.PointerMoved(static_cast<int>(x), static_cast<int>(y));
}

void SkinnedArea::OnButtonPress(const GdkEventButton& event) {
  // The press's implicit grab brings the release here, wherever the pointer has gone.
  controls_.ButtonDown(ButtonOf(event), static_cast<int>(event.x), static_cast<int>(event.y));
}

void SkinnedArea::OnButtonRelease(const GdkEventButton& event) {
  if (event.button != GDK_BUTTON_PRIMARY) return;
  // controls_ settles the release before the callback runs; a null result means no click.
  PictureControl* clicked = controls_.LeftButtonUp(static_cast<int>(event.x), static_cast<int>(event.y));
  if (clicked && clicked->on_click) clicked->on_click();
}

}  // namespace tarsel::ui
