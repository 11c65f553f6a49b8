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

void ClearKeyPixels(Image& frame, Rgb key) {
  const uint32_t keyed = OpaquePixel(key);
  for (uint32_t& pixel : frame.pixels)
    if (pixel == keyed) pixel = 0;
}

}  // namespace tarsel::gfx
