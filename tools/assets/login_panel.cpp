// The login panel: a bronze frame with gold edges around a dark green field, the browser's place set
// into the field like an inlay, a crest with the emblem on top, gold rules with gems above and below the
// browser, and a socket at the top-right corner that the close button sits in.
#include <cmath>

#include "login_background.h"
#include "ornament.h"
#include "palette.h"

namespace art {
namespace {

constexpr double kLeft = 281, kTop = 166, kRight = 660, kBottom = 404;
constexpr double kCentre = (kBrowserLeft + kBrowserRight) / 2.0;
constexpr double kBand = 11;  // width of the frame around the field

// Where the panel stops, the picture is fully transparent: the right columns and the bottom rows included.
constexpr double kLimitRight = 719 - 53, kLimitBottom = 418 - 5;

// A soft shadow that the panel casts a little downwards; its rim is the picture's partly transparent edge.
void paint_shadow(Canvas& c, const Shape& outer) {
  constexpr double kSpread = 4.5;
  const Shape area =
      intersected(moved(grown(outer, kSpread), 0, 1.5), rounded_rect(0, 0, kLimitRight, kLimitBottom, 0));
  c.fill(area, [outer](double x, double y) {
    const double d = std::max(0.0, outer(x, y - 1.5));
    return rgb(4, 10, 4, 0.55 * std::pow(1 - std::min(1.0, d / kSpread), 1.5));
  });
}

void paint_frame(Canvas& c) {
  const Shape outer = chamfered(kLeft, kTop, kRight, kBottom, 14);
  paint_shadow(c, outer);
  c.fill(outer, rgb(28, 18, 8));
  c.fill(grown(outer, -1.2),
         linear_gradient(0, kTop, 0, kBottom,
                         {{0.0, rgb(150, 104, 52)}, {0.5, rgb(104, 68, 32)}, {1.0, rgb(74, 46, 22)}}));
  c.fill(ring(grown(outer, -3.2), 0.6), rgb(236, 204, 120, 0.85));
  // Rivets along the band, evenly spaced between the corners.
  for (double x = kLeft + 40; x < kRight - 30; x += 34) {
    for (const double y : {kTop + 5.5, kBottom - 5.5}) {
      c.fill(circle(x, y, 1.9), rgb(40, 24, 10));
      c.fill(circle(x - 0.3, y - 0.3, 1.4),
             vertical_gradient(y - 1.5, palette::kGoldLight, y + 1.5, palette::kGoldDark));
    }
  }
  const Shape field = grown(outer, -kBand);
  c.fill(grown(field, 2.2), vertical_gradient(kTop, palette::kGoldLight, kBottom, palette::kGoldDark));
  c.fill(grown(field, 0.8), rgb(30, 20, 8));
  c.fill(field, radial_gradient(kCentre, 280, 260, rgb(34, 66, 38), rgb(10, 26, 14)));
}

void paint_browser_inlay(Canvas& c) {
  const double l = kBrowserLeft, t = kBrowserTop, r = kBrowserRight, b = kBrowserBottom;
  c.fill(rounded_rect(l - 5, t - 5, r + 5, b + 5, 3), rgb(6, 14, 8));
  c.fill(rounded_rect(l - 4, t - 4, r + 4, b + 4, 2.5),
         vertical_gradient(t - 4, palette::kGold, b + 4, palette::kGoldDark));
  c.fill(rounded_rect(l - 2.5, t - 2.5, r + 2.5, b + 2.5, 1.5), rgb(20, 12, 6));
  c.fill(rounded_rect(l, t, r, b, 0), vertical_gradient(t, rgb(24, 46, 28), b, rgb(14, 30, 18)));
}

// A gold rule that tapers to points at both ends, with a gem in its middle and curls beside the gem.
void paint_rule(Canvas& c, double y, double half_length, Color gem) {
  const double l = kCentre - half_length, r = kCentre + half_length;
  const Shape rule = polygon({{l, y},
                              {kCentre - 20, y - 1.6},
                              {kCentre + 20, y - 1.6},
                              {r, y},
                              {kCentre + 20, y + 1.6},
                              {kCentre - 20, y + 1.6}});
  c.fill(moved(rule, 0, 1), rgb(0, 0, 0, 0.5));
  c.fill(rule, vertical_gradient(y - 2, palette::kGoldLight, y + 2, palette::kGoldDark));
  for (const double side : {-1.0, 1.0}) {
    const double x0 = kCentre + side * 12;
    const std::vector<Point> curl = Path(x0, y)
                                        .cubic(x0 + side * 10, y - 10, x0 + side * 24, y - 8, x0 + side * 26, y - 3)
                                        .cubic(x0 + side * 27, y + 1, x0 + side * 21, y + 2, x0 + side * 20, y - 2)
                                        .points();
    c.fill(moved(stroke(curl, 1.0), 0, 1), rgb(0, 0, 0, 0.5));
    c.fill(stroke(curl, 1.0), palette::kGold);
    const std::vector<Point> lower = Path(x0, y)
                                         .cubic(x0 + side * 10, y + 10, x0 + side * 24, y + 8, x0 + side * 26, y + 3)
                                         .cubic(x0 + side * 27, y - 1, x0 + side * 21, y - 2, x0 + side * 20, y + 2)
                                         .points();
    c.fill(stroke(lower, 0.8), palette::kGoldDark);
  }
  paint_gem(c, kCentre, y, 7, gem);
}

// The crest on the frame's top edge: the emblem between two laurel branches that rise from its foot.
void paint_crest(Canvas& c) {
  const double foot = kTop + 5;
  for (const double side : {-1.0, 1.0}) {
    const double p[4][2] = {{kCentre + side * 8, foot + 2},
                            {kCentre + side * 36, foot + 2},
                            {kCentre + side * 54, foot - 10},
                            {kCentre + side * 52, foot - 36}};
    const auto at = [&](double t, int axis) {
      const double u = 1 - t;
      return u * u * u * p[0][axis] + 3 * u * u * t * p[1][axis] + 3 * u * t * t * p[2][axis] + t * t * t * p[3][axis];
    };
    const auto stem = Path(p[0][0], p[0][1]).cubic(p[1][0], p[1][1], p[2][0], p[2][1], p[3][0], p[3][1]).points();
    c.fill(stroke(stem, 1.6), rgb(28, 18, 8));
    c.fill(stroke(stem, 0.9), palette::kGoldDark);
    for (int i = 0; i < 7; ++i) {
      const double t = 0.2 + i * 0.125;
      const double x = at(t, 0), y = at(t, 1);
      const double dx = at(t + 0.02, 0) - x, dy = at(t + 0.02, 1) - y, len = std::hypot(dx, dy);
      const double ux = dx / len, uy = dy / len;
      const double turn = (i % 2 ? 0.55 : -0.55) * side;  // alternate leaves lean off each side of the stem
      const double lx = ux * std::cos(turn) - uy * std::sin(turn), ly = ux * std::sin(turn) + uy * std::cos(turn);
      const double size = 12 - i * 0.6;
      const Shape l = leaf(x, y, x + lx * size, y + ly * size, 3.4);
      c.fill(grown(l, 0.9), rgb(28, 18, 8));
      c.fill(l, linear_gradient(x, y, x + lx * size, y + ly * size,
                                {{0.0, palette::kGoldDark}, {1.0, palette::kGoldLight}}));
      c.fill(stroke({{x, y}, {x + lx * size * 0.6, y + ly * size * 0.6}}, 0.4), rgb(130, 86, 26, 0.8));
    }
    const Shape berry = circle(at(1.0, 0) + side * 1.5, at(1.0, 1) - 2, 3);
    c.fill(grown(berry, 0.8), rgb(28, 18, 8));
    c.fill(berry, radial_gradient(at(1.0, 0), at(1.0, 1) - 3.5, 4, rgb(255, 130, 110), rgb(150, 24, 20)));
  }
  c.fill(ellipse(kCentre, foot - 1, 26, 6.5), rgb(28, 18, 8));
  c.fill(ellipse(kCentre, foot - 1.5, 24.5, 5), vertical_gradient(foot - 6, palette::kGold, foot + 4, palette::kBrown));
  paint_emblem(c, kCentre - 18, kTop - 37, 1.5);
}

// The round socket that the close button sits in, and its small twins at the other corners.
void paint_corners(Canvas& c) {
  const double cx = kCloseLeft + 13, cy = kCloseTop + 13;
  c.fill(circle(cx, cy, 16.5), rgb(28, 18, 8));
  c.fill(circle(cx, cy, 15.3), vertical_gradient(cy - 16, palette::kGoldLight, cy + 16, palette::kGoldDark));
  c.fill(circle(cx, cy, 13.4), rgb(20, 12, 6));
  const double mirror_x = 2 * kCentre - cx;
  paint_gem(c, mirror_x, cy, 9, rgb(200, 40, 36));
  paint_gem(c, mirror_x, kBottom - 7, 7, rgb(200, 40, 36));
  paint_gem(c, cx, kBottom - 7, 7, rgb(200, 40, 36));
  for (const double x : {kLeft + 5.5, kRight - 5.5}) paint_gem(c, x, (kTop + kBottom) / 2, 5, rgb(60, 170, 80));
}

}  // namespace

void paint_login_panel(Canvas& c) {
  paint_frame(c);
  paint_browser_inlay(c);
  paint_rule(c, (kTop + kBand + kBrowserTop - 5) / 2.0 + 2, 150, rgb(60, 170, 80));
  paint_rule(c, (kBottom - kBand + kBrowserBottom + 5) / 2.0, 150, rgb(60, 170, 80));
  paint_crest(c);
  paint_corners(c);
}

}  // namespace art
