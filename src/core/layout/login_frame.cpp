#include "core/layout/login_frame.h"

#include "core/layout/login_layout.h"

namespace tarsel::layout {

gfx::Image ComposeLoginFrame(const gfx::Image& background, const gfx::Image* close_picture) {
  gfx::Image frame = gfx::MakeImage(kLoginWidth, kLoginHeight, kLoginColorKey);
  gfx::DrawOver(frame, background, kLoginBackground.left, kLoginBackground.top, kLoginBackground);
  if (close_picture) {
    gfx::DrawOver(frame, *close_picture, kLoginCloseHotSpot.left, kLoginCloseHotSpot.top, kLoginCloseHotSpot);
  }
  return frame;
}

}  // namespace tarsel::layout
