// A picture control: a place on a skinned window that shows a picture (or nothing) and handles the mouse, the
// same on both platforms. It has no window or widget of its own; the surface it lies on (a Windows window, a GTK
// drawing area) paints it and routes the mouse to it. Hot spots are picture controls without a picture, lying
// over a button painted into a skin.
#pragma once

#include <functional>
#include <optional>

#include "core/graphics/image.h"
#include "ui/skins.h"

namespace tarsel::ui {

enum class MouseButton { kLeft, kRight, kMiddle };

// What a picture control lies on: it paints the control and is told when the control's part must be drawn again.
class PictureSurface {
 public:
  virtual void InvalidateArea(const gfx::Rect& area) = 0;

 protected:
  ~PictureSurface() = default;
};

class PictureControl {
 public:
  struct Options {
    gfx::Rect bounds;
    std::optional<SkinId> skin;  // the control's picture; none for a hot spot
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
  // The picture: the control's own copy once SetPicture has given it one, else its skin, which is decoded when
  // it is first asked for (the first time the control is drawn), not when the window is built: a window shows
  // before its pictures are needed. A skin that cannot be decoded throws the first time and is no picture after.
  const gfx::Image* picture() const;
  // The control keeps its own copy and repaints.
  void SetPicture(const gfx::Image& picture);
  // The surface the control lies on, which its container sets when it takes the control.
  void PlaceOn(PictureSurface* surface) { surface_ = surface; }

  std::function<void()> on_click;  // a left press and release on the control
  std::function<void()> on_mouse_enter;
  std::function<void()> on_mouse_leave;
  std::function<void(MouseButton)> on_mouse_down;  // any button

 private:
  void Repaint() const;

  PictureSurface* surface_ = nullptr;
  gfx::Rect bounds_;
  mutable std::optional<SkinId> skin_;
  std::optional<gfx::Image> own_;
  bool visible_;
  bool hand_cursor_;
  bool stretch_;
};

}  // namespace tarsel::ui
