// Geometry of the login window: where its pictures, hot spot and browser lie, where it opens, and which
// parts of its edge answer as sizing borders. Pure functions, so they are tested without a window.
#pragma once

#include <cstdint>

#include "core/graphics/image.h"

namespace tarsel::layout {

inline constexpr int kLoginWidth = 719;
inline constexpr int kLoginHeight = 418;
// Pixels of exactly this colour are cut out of the window (see-through and click-through).
inline constexpr gfx::Rgb kLoginColorKey{160, 160, 164};

inline constexpr gfx::Rect kLoginBackground{0, 0, 719, 418};
// One pixel right of and one above the close button painted at (624, 160); it shows 25 x 25 of the
// 26 x 26 button pictures.
inline constexpr gfx::Rect kLoginCloseHotSpot{625, 159, 650, 184};
inline constexpr gfx::Rect kLoginBrowser{298, 212, 643, 362};

struct Point {
  int x = 0;
  int y = 0;
  friend bool operator==(const Point&, const Point&) = default;
};

// Top-left corner that centres a window on the desktop (the rectangle spanning all monitors), never left
// of or above the desktop's own top-left corner.
Point CenterOnDesktop(const gfx::Rect& desktop, int width, int height);

// Hit-test answers (the values of the system's HT* codes).
inline constexpr int kHitClient = 1;
inline constexpr int kHitRight = 11;
inline constexpr int kHitBottom = 15;
inline constexpr int kHitBottomRight = 17;

// The edge zones: the bottom-right 6 x 6 corner answers "bottom right", the right 4 columns "right", the
// bottom 4 rows "bottom"; everywhere else the inherited answer stands. (x, y) and `window` are in screen
// pixels.
int EdgeZoneHitTest(int inherited, int x, int y, const gfx::Rect& window);

// A mouse position packed into a message's lParam: two signed 16-bit numbers (x low, y high).
Point PointFromMessageParam(intptr_t lparam);

}  // namespace tarsel::layout
