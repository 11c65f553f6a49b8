// The game window's title bar, in three pieces that join into one bar: the left end with the name, a
// middle that is stretched over any width, and the right end with the painted buttons.
#include "artwork.h"
#include "lettering.h"
#include "palette.h"

namespace art {
namespace {

constexpr int kHeight = 26;

// Olive at the top, darkest in the middle, a little lighter again towards the bottom; a brown line along
// the top and bottom edges. Depends on the row only, so the pieces meet without a seam.
Paint bar_gradient() {
  return [](double, double y) {
    if (y < 1 || y >= kHeight - 1) return palette::kBrown;
    static const Paint body = linear_gradient(
        0, 1, 0, kHeight - 1,
        {{0.0, rgb(150, 144, 78)}, {0.12, palette::kOlive}, {0.52, palette::kGreenDarkest}, {1.0, rgb(38, 68, 36)}});
    return body(0, y);
  };
}

Canvas bar(int width, double scale) {
  Canvas c(width, kHeight, scale);
  c.fill_all(bar_gradient());
  return c;
}

// The small gold-rimmed shield of the launcher's emblem, 12 x 14 pixels from (x, y).
void draw_emblem(Canvas& c, double x, double y) {
  const Shape shield = Path(x, y)
                           .line(x + 12, y)
                           .line(x + 12, y + 6)
                           .quad(x + 12, y + 11, x + 6, y + 14)
                           .quad(x, y + 11, x, y + 6)
                           .shape();
  c.fill(grown(shield, 0.5), palette::kShadow);
  c.fill(shield, vertical_gradient(y, palette::kGoldLight, y + 14, palette::kGoldDark));
  c.fill(grown(shield, -1.3), vertical_gradient(y, rgb(64, 120, 56), y + 14, palette::kGreenDark));
  const Shape t =
      united(rounded_rect(x + 3, y + 3, x + 9, y + 4.6, 0.3), rounded_rect(x + 5.2, y + 3, x + 6.8, y + 10.5, 0.3));
  c.fill(t, vertical_gradient(y + 3, palette::kGoldLight, y + 11, palette::kGold));
}

}  // namespace

Canvas draw_title_left(double scale) {
  Canvas c = bar(317, scale);
  draw_emblem(c, 7, 6);
  draw_text(c, U"Tarsel 登录器", 25, 7, rgb(255, 222, 92), palette::kShadow);
  return c;
}

Canvas draw_title_middle(double scale) { return bar(213, scale); }

Canvas draw_title_right(double scale) {
  Canvas c = bar(181, scale);
  // The settings tab hangs from the top line: square above, rounded below.
  const Shape tab = intersected(rounded_rect(22, -6, 62, 12, 4), rounded_rect(0, 1, 181, 30, 0));
  c.fill(grown(tab, 0.6), rgb(70, 14, 10));
  c.fill(tab, vertical_gradient(1, rgb(222, 72, 52), 12, rgb(142, 24, 20)));
  c.fill(intersected(tab, rounded_rect(0, 1, 181, 3.5, 0)), rgb(255, 200, 160, 0.25));
  draw_text(c, U"设置", 32, 2, rgb(255, 240, 200), rgb(90, 10, 8));

  const Color ink = rgb(238, 222, 160);
  const auto glyph = [&](const Shape& s) {
    c.fill(moved(s, 1, 1), palette::kShadow);
    c.fill(s, ink);
  };
  glyph(rounded_rect(117, 16, 128, 18, 0));                                                        // minimise
  glyph(subtracted(rounded_rect(141, 8, 152, 19, 0), rounded_rect(142.5, 10.5, 150.5, 17.5, 0)));  // maximise
  glyph(united(segment(164.5, 8.5, 173.5, 17.5, 1.1), segment(173.5, 8.5, 164.5, 17.5, 1.1)));     // close
  return c;
}

}  // namespace art
