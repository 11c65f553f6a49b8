#include "ui/picture_control.h"

namespace tarsel::ui {

PictureControl::PictureControl(const Options& options)
    : bounds_(options.bounds),
      skin_(options.skin),
      visible_(options.visible),
      hand_cursor_(options.hand_cursor),
      stretch_(options.stretch) {}

const gfx::Image* PictureControl::picture() const {
  if (own_) return &*own_;
  if (!skin_) return nullptr;
  const SkinId skin = *skin_;
  skin_.reset();  // one failure is reported once; drawn again, the control has no picture
  const gfx::Image& decoded = Skin(skin);
  skin_ = skin;
  return &decoded;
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

void PictureControl::Repaint() const {
  if (surface_) surface_->InvalidateArea(bounds_);
}

}  // namespace tarsel::ui
