#include "ui/picture_control.h"

#include "core/display/dpi_scale.h"
#include "core/graphics/layers.h"

namespace tarsel::ui {

PictureControl::PictureControl(const Options& options)
    : bounds_(options.bounds),
      skin_(options.skin),
      visible_(options.visible),
      hand_cursor_(options.hand_cursor),
      stretch_(options.stretch) {}

PictureControl::ScaledPicture PictureControl::PictureFor(int scale) const {
  if (own_) return {&*own_, 1};
  if (!skin_) return {};
  int carried = kMaxSkinScale;
  while (carried > 1 && scale % carried != 0) --carried;
  const SkinId skin = *skin_;
  skin_.reset();  // one failure is reported once; drawn again, the control has no picture
  const gfx::Image& decoded = Skin(skin, carried);
  skin_ = skin;
  return {&decoded, carried};
}

void PictureControl::SetBounds(const gfx::Rect& bounds) {
  Repaint();
  bounds_ = bounds;
  Repaint();
}

void PictureControl::SetPicture(const gfx::Image& picture) {
  own_ = picture;
  Repaint();
}

void PictureControl::SetPicture(const PictureControl& other) {
  // A skin is the same picture wherever it is drawn: its name is copy enough, and keeps every scale of it.
  own_ = other.own_;
  skin_ = other.skin_;
  Repaint();
}

void PictureControl::ShowSkin() {
  own_.reset();
  Repaint();
}

void PictureControl::Repaint() const {
  if (surface_) surface_->InvalidateArea(bounds_);
}

void PictureControls::Add(PictureControl& control) {
  control.PlaceOn(&surface_);
  controls_.push_back(&control);
}

gfx::Image PictureControls::ComposeFrame(const gfx::Rect& area, gfx::Rgb background, int scale) const {
  gfx::Image frame = gfx::MakeImage(area.width() * scale, area.height() * scale, background);
  std::vector<gfx::Layer> layers;
  for (const PictureControl* c : controls_) {
    if (!c->visible()) continue;
    const gfx::Rect& b = c->bounds();
    const PictureControl::ScaledPicture picture = c->PictureFor(scale);
    layers.push_back({picture.image, {b.left - area.left, b.top - area.top, b.right - area.left, b.bottom - area.top},
                      c->stretch(), picture.scale});
  }
  gfx::ComposeLayers(frame, background, layers, scale);
  return frame;
}

gfx::Image PictureControls::ComposeFrameAtDpi(const gfx::Rect& device_area, gfx::Rgb background, int dpi,
                                              ResampledPictures& cache) const {
  if (dpi == display::kBaseDpi) return ComposeFrame(device_area, background);
  gfx::Image frame = gfx::MakeImage(device_area.width(), device_area.height(), background);
  for (const PictureControl* c : controls_) {
    if (!c->visible()) continue;
    const PictureControl::ScaledPicture art_1x = c->PictureFor(1);
    if (!art_1x.image) continue;
    const PictureControl::ScaledPicture art_2x = c->PictureFor(2);
    // A picture of the control's own (a copy made at 1x) has no 2x art: it is resampled from what there is.
    const gfx::Image& art = art_2x.scale == 2 ? *art_2x.image : *art_1x.image;
    const gfx::Rect& b = c->bounds();
    const gfx::Rect place = display::ScaleRect(b, dpi);
    const gfx::Rect drawn =
        c->stretch() ? place
                     : display::ScaleRect({b.left, b.top, b.left + art_1x.image->width, b.top + art_1x.image->height}, dpi);
    auto make = [&] {
      if (!c->stretch() && art_2x.scale == 2) return display::PictureAtDpi(*art_1x.image, art, b.left, b.top, dpi);
      return display::ResampleByArea(art, drawn.width(), drawn.height());
    };
    // Only skins are kept: a control's own picture can change under the same address.
    gfx::Image own;
    const gfx::Image& picture =
        art_2x.scale == 2 ? cache.Get(art, drawn.width(), drawn.height(), make) : (own = make());
    const gfx::Rect clip{place.left - device_area.left, place.top - device_area.top, place.right - device_area.left,
                         place.bottom - device_area.top};
    gfx::DrawOver(frame, picture, drawn.left - device_area.left, drawn.top - device_area.top, clip);
  }
  return frame;
}

PictureControl* PictureControls::At(int x, int y) const {
  for (auto it = controls_.rbegin(); it != controls_.rend(); ++it)
    if ((*it)->visible() && (*it)->bounds().contains(x, y)) return *it;
  return nullptr;
}

void PictureControls::PointerMoved(int x, int y) {
  PictureControl* now = At(x, y);
  if (now == hovered_) return;
  PictureControl* before = hovered_;
  hovered_ = now;
  if (before && before->on_mouse_leave) before->on_mouse_leave();
  if (now && now->on_mouse_enter) now->on_mouse_enter();
}

void PictureControls::PointerLeft() {
  PictureControl* before = hovered_;
  hovered_ = nullptr;
  if (before && before->on_mouse_leave) before->on_mouse_leave();
}

bool PictureControls::ButtonDown(MouseButton button, int x, int y) {
  PictureControl* target = At(x, y);
  if (!target) return false;
  if (button == MouseButton::kLeft) pressed_ = target;
  if (target->on_mouse_down) target->on_mouse_down(button);
  return button == MouseButton::kLeft;
}

PictureControl* PictureControls::LeftButtonUp(int x, int y) {
  PictureControl* pressed = pressed_;
  pressed_ = nullptr;
  return pressed && pressed->visible() && pressed->bounds().contains(x, y) ? pressed : nullptr;
}

}  // namespace tarsel::ui
