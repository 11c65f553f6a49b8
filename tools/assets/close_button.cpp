// The login window's close button: a round green button with a cross. Both looks share one outline, so
// swapping them on hover changes the cross and nothing else.
#include "artwork.h"
#include "palette.h"

namespace art {
namespace {

Canvas close_button(Color cross, double scale) {
  Canvas c(26, 26, scale);
  c.fill(circle(13, 13, 12.5), palette::kGreenDarkest);
  c.fill(circle(13, 13, 11.6), vertical_gradient(1, palette::kGoldLight, 25, palette::kGoldDark));
  c.fill(circle(13, 13, 10.4), radial_gradient(10, 8, 16, rgb(128, 196, 88), rgb(30, 92, 36)));
  c.fill(ellipse(13, 8.5, 7, 4.2), rgb(255, 255, 255, 0.22));
  const Shape x = united(segment(9, 9, 17, 17, 1.7), segment(17, 9, 9, 17, 1.7));
  c.fill(moved(x, 0, 0.8), rgb(0, 0, 0, 0.25));
  c.fill(x, cross);
  return c;
}

}  // namespace

Canvas draw_close_normal(double scale) { return close_button(rgb(16, 36, 16), scale); }
Canvas draw_close_hover(double scale) { return close_button(rgb(255, 255, 255), scale); }

}  // namespace art
