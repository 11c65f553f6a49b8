#include "core/layout/login_layout.h"

#include <algorithm>

namespace tarsel::layout {

Point CenterOnDesktop(const gfx::Rect& desktop, int width, int height) {
  const int left = desktop.left + desktop.width() / 2 - width / 2;
  const int top = desktop.top + desktop.height() / 2 - height / 2;
  return {std::max(left, desktop.left), std::max(top, desktop.top)};
}

int EdgeZoneHitTest(int inherited, int x, int y, const gfx::Rect& window) {
  const int right = window.left + window.width();
  const int bottom = window.top + window.height();
  if (x >= right - 6 && y >= bottom - 6) return kHitBottomRight;
  if (x >= right - 4) return kHitRight;
  if (y >= bottom - 4) return kHitBottom;
  return inherited;
}

Point PointFromMessageParam(intptr_t lparam) {
  const auto bits = static_cast<uint32_t>(static_cast<uintptr_t>(lparam));
  return {static_cast<int16_t>(bits & 0xFFFF), static_cast<int16_t>(bits >> 16)};
}

}  // namespace tarsel::layout
