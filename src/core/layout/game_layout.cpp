#include "core/layout/game_layout.h"

#include <algorithm>

#include "core/display/dpi_scale.h"

namespace tarsel::layout {
namespace {

// A control anchored to the top and right keeps its distance to the right edge: its edges are scaled as
// distances from that edge.
gfx::Rect AnchoredRight(int width, int dpi, int right_gap, int control_width, int control_height) {
  return {width - display::ScaleCoordinate(right_gap + control_width, dpi), 0,
          width - display::ScaleCoordinate(right_gap, dpi), display::ScaleCoordinate(control_height, dpi)};
}

}  // namespace

GameLayout LayoutGameWindow(int width, int height, int dpi) {
  const auto scaled = [dpi](int value) { return display::ScaleCoordinate(value, dpi); };
  const int title_height = scaled(kTitleHeight);
  const int left_end = scaled(kTitleLeftWidth);
  const int right_end = width - scaled(kTitleRightWidth);
  GameLayout l;
  l.title = {0, 0, width, title_height};
  l.title_left = {0, 0, left_end, title_height};
  l.title_right = {right_end, 0, width, title_height};
  l.title_middle = {left_end, 0, std::max(left_end, right_end), title_height};
  l.setting = AnchoredRight(width, dpi, 117, 43, 18);
  l.minimize = AnchoredRight(width, dpi, 49, 24, 26);
  l.maximize = AnchoredRight(width, dpi, 22, 24, 26);
  l.close = AnchoredRight(width, dpi, 0, 23, 26);
  // The browser's first row lies on the title bar's last row; 4 rows stay below it.
  const int browser_top = scaled(kTitleHeight - 1);
  l.browser = {0, browser_top, width, std::max(browser_top, height - scaled(4))};
  // Anchored to the bottom: its top 4 rows above the window's edge, the rest below it.
  l.foot = {0, height - scaled(4), width, height + scaled(kFootHeight - 4)};
  return l;
}

}  // namespace tarsel::layout
