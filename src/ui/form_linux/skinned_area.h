// A widget painted entirely from pictures: the face of the forms and the game window's title bar. It composes
// its colour and its picture controls with the shared compositing rules (so both front ends draw the same
// pixels), routes the mouse to the controls (enter, leave, press, click) and shows the hand cursor over those
// that ask for it.
#pragma once

#include <gtk/gtk.h>

#include <optional>

#include "core/graphics/image.h"
#include "platform_linux/gobject_ptr.h"
#include "services/signal_connections_linux.h"
#include "ui/picture_control.h"

namespace tarsel::ui {

class SkinnedArea final : public PictureSurface {
 public:
  explicit SkinnedArea(gfx::Rgb color = {255, 255, 255});
  ~SkinnedArea();
  SkinnedArea(const SkinnedArea&) = delete;
  SkinnedArea& operator=(const SkinnedArea&) = delete;

  GtkWidget* widget() const { return widget_.get(); }
  void SetColor(gfx::Rgb color);
  gfx::Rgb color() const { return color_; }
  // From now on the pixels of exactly `key` are drawn fully transparent (nullopt: everything is drawn opaque, as
  // composed), for a window whose desktop blends it by its alpha.
  void SetTransparentKey(std::optional<gfx::Rgb> key);
  // Picture controls, in paint order: a later one lies over an earlier one. The controls must outlive the area's
  // use of them: their owner declares the area first.
  void AddControl(PictureControl& control);
  // The part `area` (widget pixels) of the face: its colour, then the visible controls' pictures, with `scale`
  // pixels for each widget pixel (the display's scale, for which the pictures drawn at that scale are taken).
  gfx::Image ComposeFrame(const gfx::Rect& area, int scale = 1) const;
  void InvalidateArea(const gfx::Rect& area) override;

 private:
  gboolean Draw(cairo_t* cr);
  void OnMotion(double x, double y);
  void OnButtonPress(const GdkEventButton& event);
  void OnButtonRelease(const GdkEventButton& event);
  void ShowCursorFor(const PictureControl* under);

  GObjectPtr<GtkWidget> widget_;
  GObjectPtr<GdkCursor> hand_cursor_;
  gfx::Rgb color_;
  std::optional<gfx::Rgb> transparent_key_;
  PictureControls controls_{*this};
  SignalConnections signals_;
};

}  // namespace tarsel::ui
