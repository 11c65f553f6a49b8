#include "ornament.h"

#include <cmath>

#include "palette.h"

namespace art {

void paint_emblem(Canvas& c, double x, double y, double scale) {
  const auto at = [&](double px, double py) { return Point{x + (px - 4.0) * scale, y + (py - 3.5) * scale}; };
  std::vector<Point> outline = {at(4.0, 3.5), at(28.0, 3.5), at(28.0, 16.0)};
  for (int i = 1; i < 12; ++i) {
    const double t = i / 12.0;
    outline.push_back(at(28.0 - 12.0 * t, 16.0 + 13.0 * std::sin(t * M_PI / 2)));
  }
  outline.push_back(at(16.0, 29.5));
  for (int i = 11; i >= 1; --i) {
    const double t = i / 12.0;
    outline.push_back(at(4.0 + 12.0 * t, 16.0 + 13.0 * std::sin(t * M_PI / 2)));
  }
  outline.push_back(at(4.0, 16.0));
  const Shape shield = polygon(outline);
  const double top = y, bottom = y + 26 * scale;

  c.fill(grown(shield, 0.6 * scale), palette::kShadow);
  c.fill(shield, vertical_gradient(top, palette::kGoldLight, bottom, palette::kGoldDark));
  c.fill(grown(shield, -1.1 * scale), vertical_gradient(top, rgb(64, 120, 56), bottom, palette::kGreenDarkest));
  const auto [bx0, by0] = at(9.0, 8.0);
  const auto [bx1, by1] = at(23.0, 11.5);
  const auto [sx0, sy0] = at(14.2, 8.0);
  const auto [sx1, sy1] = at(17.8, 22.0);
  const auto [t0x, t0y] = at(16.0, 26.0);
  const auto [t1x, t1y] = at(18.6, 21.5);
  const auto [t2x, t2y] = at(13.4, 21.5);
  const Shape letter =
      united(united(rounded_rect(bx0, by0, bx1, by1, 0.3 * scale), rounded_rect(sx0, sy0, sx1, sy1, 0.3 * scale)),
             polygon({{t0x, t0y}, {t1x, t1y}, {t2x, t2y}}));
  c.fill(moved(letter, 0, 0.5 * scale), rgb(0, 0, 0, 0.35));
  c.fill(letter, vertical_gradient(by0, palette::kGoldLight, t0y, palette::kGoldDark));
  const auto [hx0, hy0] = at(4.0, 3.5);
  const auto [hx1, hy1] = at(28.0, 9.0);
  c.fill(intersected(grown(shield, -1.1 * scale), rounded_rect(hx0, hy0, hx1, hy1, 0)), rgb(255, 255, 255, 0.10));
}

Shape leaf(double bx, double by, double tx, double ty, double width) {
  const double dx = tx - bx, dy = ty - by, len = std::hypot(dx, dy);
  const double nx = -dy / len * width, ny = dx / len * width;
  const double mx = bx + dx * 0.45, my = by + dy * 0.45;
  return Path(bx, by).quad(mx + nx, my + ny, tx, ty).quad(mx - nx, my - ny, bx, by).shape();
}

void paint_gem(Canvas& c, double cx, double cy, double r, Color stone) {
  c.fill(circle(cx, cy, r + 0.8), palette::kShadow);
  c.fill(circle(cx, cy, r), vertical_gradient(cy - r, palette::kGoldLight, cy + r, palette::kGoldDark));
  const double s = r * 0.68;
  c.fill(circle(cx, cy, s), radial_gradient(cx - s * 0.35, cy - s * 0.35, s * 1.6, mix(stone, rgb(255, 255, 255), 0.45),
                                            mix(stone, rgb(0, 0, 0), 0.55)));
  c.fill(circle(cx - s * 0.35, cy - s * 0.4, s * 0.28), rgb(255, 255, 255, 0.75));
}

Shape chamfered(double x0, double y0, double x1, double y1, double cut) {
  return polygon({{x0 + cut, y0},
                  {x1 - cut, y0},
                  {x1, y0 + cut},
                  {x1, y1 - cut},
                  {x1 - cut, y1},
                  {x0 + cut, y1},
                  {x0, y1 - cut},
                  {x0, y0 + cut}});
}

}  // namespace art
