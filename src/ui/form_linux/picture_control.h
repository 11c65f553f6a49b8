// A picture control: a place on a skinned area that shows a picture (or nothing) and handles the mouse. It has
// no widget of its own; its area paints it and routes the mouse to it. Hot spots are picture controls without a
// picture, lying over a button painted into a skin.
#pragma once

#include <gdk/gdk.h>

#include <functional>
#include <optional>

#include "core/graphics/image.h"

namespace tarsel::ui {

class SkinnedArea;

class PictureControl {
 public:
  struct Options {
    gfx::Rect bounds;
    const gfx::Image* picture = nullptr;  // copied
    bool visible = true;
    bool hand_cursor = false;
    bool stretch = false;
  };
  explicit PictureControl(const Options& options);
  PictureControl(const PictureControl&) = delete;
  PictureControl& operator=(const PictureControl&) = delete;

  const gfx::Rect& bounds() const { return bounds_; }
  void SetBounds(const gfx::Rect& bounds);
  bool visible() const { return visible_; }
  bool hand_cursor() const { return hand_cursor_; }
  bool stretch() const { return stretch_; }
  const gfx::Image* picture() const { return picture_ ? &*picture_ : nullptr; }
  // The control keeps its own copy and repaints.
  void SetPicture(const gfx::Image& picture);

  std::function<void()> on_click;  // a left press and release on the control
  std::function<void()> on_mouse_enter;
  std::function<void()> on_mouse_leave;
  std::function<void(const GdkEventButton&)> on_mouse_down;  // any button

 private:
  friend class SkinnedArea;
  void Repaint() const;

  SkinnedArea* area_ = nullptr;
  gfx::Rect bounds_;
  std::optional<gfx::Image> picture_;
  bool visible_;
  bool hand_cursor_;
  bool stretch_;
};

}  // namespace tarsel::ui
