// The login window's background: the figure at the left, the framed panel at the right, and the close
// button painted into the panel's top-right corner in the same look as the close picture, so that the
// window's hot spot can lie over it before it ever shows a picture of its own.
#include "login_background.h"

#include "artwork.h"

namespace art {

Canvas draw_login_background(double scale) {
  Canvas c(719, 418, scale);
  paint_login_panel(c);
  paint_character(c);
  c.draw(draw_close_normal(scale), kCloseLeft, kCloseTop);
  return c;
}

}  // namespace art
