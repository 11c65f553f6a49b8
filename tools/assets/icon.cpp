#include <algorithm>
#include <cmath>

#include "artwork.h"

namespace art {

// A gold-rimmed green shield carrying a gold "T", designed on a 32-unit square and drawn at each size. Below
// 32 pixels the level edges of the shield's top, of its highlight and of the letter are moved onto whole pixels
// (the letter's symmetrically about the middle), so that they stay sharp lines instead of blurring into the
// next pixel.
Canvas draw_icon(int size) {
  const double k = size / 32.0;
  const bool fitted = size < 32;
  const auto fit_y = [&](double y) { return fitted ? std::round(y * k) / k : y; };
  const auto fit_x = [&](double x) {
    if (!fitted) return x;
    const double half = std::round(std::abs(x - 16.0) * k) / k;
    return x < 16.0 ? 16.0 - half : 16.0 + half;
  };
  Canvas c(32, 32, k);

  const double top = fit_y(3.5);
  // The flanks' curve in pieces short enough that none shows as a straight edge at this size.
  const int pieces = std::max(12, 12 * size / 32);
  std::vector<std::pair<double, double>> outline = {{4.0, top}, {28.0, top}, {28.0, 16.0}};
  for (int i = 1; i < pieces; ++i) {  // right flank curving down to the point
    const double t = static_cast<double>(i) / pieces;
    outline.push_back({28.0 - 12.0 * t, 16.0 + 13.0 * std::sin(t * M_PI / 2)});
  }
  outline.push_back({16.0, 29.5});
  for (int i = pieces - 1; i >= 1; --i) {
    const double t = static_cast<double>(i) / pieces;
    outline.push_back({4.0 + 12.0 * t, 16.0 + 13.0 * std::sin(t * M_PI / 2)});  // mirrored flank
  }
  outline.push_back({4.0, 16.0});
  const Shape shield = polygon(outline);

  c.fill(united(shield, ring(shield, 0.6)), vertical_gradient(3, rgb(58, 110, 52), 30, rgb(20, 48, 24)));
  c.fill(ring(shield, 1.1), vertical_gradient(3, rgb(250, 226, 150), 30, rgb(196, 146, 48)));

  const Paint gold = vertical_gradient(8, rgb(255, 236, 168), 25, rgb(204, 150, 44));
  const Shape bar = rounded_rect(fit_x(9.0), fit_y(8.0), fit_x(23.0), fit_y(11.5), 1.2);
  const Shape stem = rounded_rect(fit_x(14.2), fit_y(8.0), fit_x(17.8), fit_y(22.0), 1.0);
  const Shape tip = polygon({{16.0, 26.0}, {18.6, 21.5}, {13.4, 21.5}});
  c.fill(united(united(bar, stem), tip), gold);
  // A soft highlight on the upper half of the shield gives it some depth.
  c.fill(intersected(shield, rounded_rect(4.0, top, 28.0, fit_y(9.0), 0.0)), rgb(255, 255, 255, 0.10));
  return c;
}

}  // namespace art
