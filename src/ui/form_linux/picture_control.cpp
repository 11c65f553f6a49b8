#include "ui/form_linux/picture_control.h"

#include "ui/form_linux/skinned_area.h"

namespace tarsel::ui {

PictureControl::PictureControl(const Options& options)
    : bounds_(options.bounds), visible_(options.visible), hand_cursor_(options.hand_cursor), stretch_(options.stretch) {
  if (options.picture) picture_ = *options.picture;
}

void PictureControl::SetBounds(const gfx::Rect& bounds) {
  Repaint();
  bounds_ = bounds;
  Repaint();
}

void PictureControl::SetPicture(const gfx::Image& picture) {
  picture_ = picture;
  Repaint();
}

void PictureControl::Repaint() const {
  if (area_) area_->InvalidateArea(bounds_);
}

}  // namespace tarsel::ui
