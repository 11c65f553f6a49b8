#include "core/graphics/window_shape.h"

namespace tarsel::gfx {

std::vector<Rect> ShapeOutsideKey(const Image& frame, Rgb key) {
  std::vector<Rect> runs;
  for (int y = 0; y < frame.height; ++y) {
    int x = 0;
    while (x < frame.width) {
      while (x < frame.width && ColorOf(frame.at(x, y)) == key) ++x;
      const int start = x;
      while (x < frame.width && ColorOf(frame.at(x, y)) != key) ++x;
      if (x > start) runs.push_back({start, y, x, y + 1});
    }
  }
  return runs;
}

}  // namespace tarsel::gfx
