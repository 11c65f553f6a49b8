#include "core/layout/game_layout.h"

#include <algorithm>

namespace tarsel::layout {
namespace {

// A control anchored to the top and right keeps its distance to the right edge.
gfx::Rect AnchoredRight(int width, int right_gap, int control_width, int control_height) {
  const int right = width - right_gap;
  return {right - control_width, 0, right, control_height};
}

}  // namespace

GameLayout LayoutGameWindow(int width, int height) {
  GameLayout l;
  l.title = {0, 0, width, kTitleHeight};
  l.title_left = {0, 0, kTitleLeftWidth, kTitleHeight};
  l.title_right = {width - kTitleRightWidth, 0, width, kTitleHeight};
  l.title_middle = {kTitleLeftWidth, 0, std::max(kTitleLeftWidth, width - kTitleRightWidth), kTitleHeight};
  l.setting = AnchoredRight(width, 117, 43, 18);
  l.minimize = AnchoredRight(width, 49, 24, 26);
  l.maximize = AnchoredRight(width, 22, 24, 26);
  l.close = AnchoredRight(width, 0, 23, 26);
  // The browser's first row lies on the title bar's last row; 4 rows stay below it.
  l.browser = {0, kTitleHeight - 1, width, std::max(kTitleHeight - 1, height - 4)};
  l.foot = {0, height - 4, width, height - 4 + kFootHeight};
  return l;
}

}  // namespace tarsel::layout
