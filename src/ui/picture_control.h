// A picture control: a place on a skinned window that shows a picture (or nothing) and handles the mouse, the
// same on both platforms. It has no window or widget of its own; the surface it lies on (a Windows window, a GTK
// drawing area) paints it and routes the mouse to it. Hot spots are picture controls without a picture, lying
// over a button painted into a skin.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <tuple>
#include <vector>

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
  // A hot spot: no picture of its own, the hand cursor, lying over a button painted into a skin.
  static Options HotSpot(const gfx::Rect& bounds) { return {.bounds = bounds, .hand_cursor = true}; }
  explicit PictureControl(const Options& options);
  PictureControl(const PictureControl&) = delete;
  PictureControl& operator=(const PictureControl&) = delete;

  const gfx::Rect& bounds() const { return bounds_; }
  void SetBounds(const gfx::Rect& bounds);
  bool visible() const { return visible_; }
  bool hand_cursor() const { return hand_cursor_; }
  bool stretch() const { return stretch_; }
  struct ScaledPicture {
    const gfx::Image* image = nullptr;
    int scale = 1;  // the picture's pixels for each window pixel
  };
  // The picture to draw on a surface that shows `scale` pixels for each window pixel: the control's own copy once
  // SetPicture has given it one, else its skin at the largest scale the program carries that divides `scale`. A
  // skin is decoded when it is first asked for (the first time the control is drawn), not when the window is
  // built: a window shows before its pictures are needed. A skin that cannot be decoded throws the first time and
  // is no picture after.
  ScaledPicture PictureFor(int scale) const;
  // The picture at scale 1.
  const gfx::Image* picture() const { return PictureFor(1).image; }
  // The control keeps its own copy (a picture for scale 1) and repaints.
  void SetPicture(const gfx::Image& picture);
  // The control takes a copy of `other`'s picture, at every scale `other` has it, and repaints.
  void SetPicture(const PictureControl& other);
  // The control drops its own copy and shows its skin again, and repaints.
  void ShowSkin();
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

// Pictures resampled for a density, kept between paints: resampling the login picture costs far more than
// drawing it. Keyed by the art they come from (a skin, decoded once for the run) and the size they were made at.
class ResampledPictures {
 public:
  template <typename Make>
  const gfx::Image& Get(const gfx::Image& art, int width, int height, Make make) {
    const auto key = std::make_tuple(&art, width, height);
    auto found = pictures_.find(key);
    if (found == pictures_.end()) found = pictures_.emplace(key, make()).first;
    return found->second;
  }
  void Clear() { pictures_.clear(); }

 private:
  std::map<std::tuple<const gfx::Image*, int, int>, gfx::Image> pictures_;
};

// The picture controls of one surface, in paint order (a later one lies over an earlier one), and what the pointer
// does to them: the same rules on both platforms, fed with the platform's own pointer events.
class PictureControls {
 public:
  explicit PictureControls(PictureSurface& surface) : surface_(surface) {}
  PictureControls(const PictureControls&) = delete;
  PictureControls& operator=(const PictureControls&) = delete;

  // The control must outlive the surface's use of it.
  void Add(PictureControl& control);
  // The part `area` (window pixels) of the surface's frame: `background`, then the visible controls' pictures; the
  // frame has `scale` pixels for each window pixel, and each control's picture is the one for that scale.
  gfx::Image ComposeFrame(const gfx::Rect& area, gfx::Rgb background, int scale = 1) const;
  // The part `device_area` of the surface's frame on a display of `dpi` dots per inch, in device pixels: each
  // control covers exactly the device pixels of its bounds scaled by their edges (display::ScaleRect) and shows
  // the picture drawn for that density (display::PictureAtDpi; a stretched control's 2x art resampled over its
  // whole place). At 96 it is ComposeFrame's frame, pixel for pixel.
  gfx::Image ComposeFrameAtDpi(const gfx::Rect& device_area, gfx::Rgb background, int dpi,
                               ResampledPictures& cache) const;
  // The topmost visible control under (x, y), or nullptr.
  PictureControl* At(int x, int y) const;

  // The pointer moved to (x, y): the control it left hears of it, then the one it entered.
  void PointerMoved(int x, int y);
  // The pointer left the surface.
  void PointerLeft();
  // A button went down at (x, y): the control under it hears of it, and a left press arms its click. True when a
  // left press armed one (the platform keeps the pointer until the release).
  bool ButtonDown(MouseButton button, int x, int y);
  // The left button came up at (x, y): the armed control, when the pointer is still on it, is the one clicked.
  // The caller lets go of the pointer, then calls its on_click (which may open a modal box).
  PictureControl* LeftButtonUp(int x, int y);
  // The surface lost the pointer before the release: the press no longer counts.
  void Disarm() { pressed_ = nullptr; }

 private:
  PictureSurface& surface_;
  std::vector<PictureControl*> controls_;
  PictureControl* hovered_ = nullptr;
  PictureControl* pressed_ = nullptr;
};

}  // namespace tarsel::ui
