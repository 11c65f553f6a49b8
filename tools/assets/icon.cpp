#include <cmath>

#include "artwork.h"

namespace art {

// A gold-rimmed green shield carrying a gold "T": it reads at 16 px in the taskbar as well as at 32.
Canvas draw_icon() {
  Canvas c(32, 32);

  std::vector<std::pair<double, double>> outline = {{4.0, 3.5}, {28.0, 3.5}, {28.0, 16.0}};
  for (int i = 1; i < 12; ++i) {  // right flank curving down to the point
    const double t = i / 12.0;
    outline.push_back({28.0 - 12.0 * t, 16.0 + 13.0 * std::sin(t * M_PI / 2)});
  }
  outline.push_back({16.0, 29.5});
  for (int i = 11; i >= 1; --i) {
    const double t = i / 12.0;
    outline.push_back({4.0 + 12.0 * t, 16.0 + 13.0 * std::sin(t * M_PI / 2)});  // mirrored flank
  }
  outline.push_back({4.0, 16.0});
  const Shape shield = polygon(outline);

  c.fill(united(shield, ring(shield, 0.6)), vertical_gradient(3, rgb(58, 110, 52), 30, rgb(20, 48, 24)));
  c.fill(ring(shield, 1.1), vertical_gradient(3, rgb(250, 226, 150), 30, rgb(196, 146, 48)));

  const Paint gold = vertical_gradient(8, rgb(255, 236, 168), 25, rgb(204, 150, 44));
  const Shape bar = rounded_rect(9.0, 8.0, 23.0, 11.5, 1.2);
  const Shape stem = rounded_rect(14.2, 8.0, 17.8, 22.0, 1.0);
  const Shape tip = polygon({{16.0, 26.0}, {18.6, 21.5}, {13.4, 21.5}});
  c.fill(united(united(bar, stem), tip), gold);
  // A soft highlight on the upper half of the shield gives it some depth.
  c.fill(intersected(shield, rounded_rect(4.0, 3.5, 28.0, 9.0, 0.0)), rgb(255, 255, 255, 0.10));
  return c;
}

}  // namespace art
