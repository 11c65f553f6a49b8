// The strip under the game window's browser. Only its top rows show, so the light olive lies there.
#include "artwork.h"

namespace art {

Canvas draw_foot(double scale) {
  Canvas c(712, 11, scale);
  static const Color kRows[11] = {rgb(176, 166, 102), rgb(146, 140, 76), rgb(112, 112, 58), rgb(82, 94, 48),
                                  rgb(58, 78, 40),    rgb(42, 64, 34),   rgb(32, 52, 28),   rgb(28, 42, 24),
                                  rgb(40, 38, 22),    rgb(54, 38, 22),   rgb(66, 42, 22)};
  // Bands one unit high, whatever the scale: their edges are level, so a denser picture has no more to show.
  c.fill_all([](double, double y) { return kRows[static_cast<int>(y)]; });
  return c;
}

}  // namespace art
