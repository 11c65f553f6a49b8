#include "core/graphics/image.h"

#include <algorithm>
#include <stdexcept>

namespace tarsel::gfx {
namespace {

// x / 255 rounded to the nearest integer, for 0 <= x <= 255 * 255. The quotient never ends in exactly one
// half, so there is no tie to break.
uint32_t Div255(uint32_t x) { return (x + 127) / 255; }

uint32_t Channel(uint32_t pixel, int shift) { return (pixel >> shift) & 0xFFu; }

// Premultiplied source-over on one channel. With a valid premultiplied source (colour <= alpha) the result
// never exceeds 255: Div255(d * (255 - a)) <= 255 - a. The clamp keeps a malformed source from wrapping.
uint32_t OverChannel(uint32_t s, uint32_t d, uint32_t inverse_alpha) {
  return std::min<uint32_t>(255, s + Div255(d * inverse_alpha));
}

uint32_t OverPixel(uint32_t src, uint32_t dst) {
  const uint32_t inverse_alpha = 255 - Channel(src, 24);
  if (inverse_alpha == 255) return dst;
  if (inverse_alpha == 0) return src;
  uint32_t out = 0;
  for (int shift = 0; shift <= 24; shift += 8)
    out |= OverChannel(Channel(src, shift), Channel(dst, shift), inverse_alpha) << shift;
  return out;
}

Rect Bounds(const Image& image) { return {0, 0, image.width, image.height}; }

}  // namespace

Rect Intersect(const Rect& a, const Rect& b) {
  const Rect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
               std::min(a.bottom, b.bottom)};
  return r.empty() ? Rect{} : r;
}

Image MakeImage(int width, int height, Rgb fill) {
  if (width < 0 || height < 0) throw std::invalid_argument("a picture cannot have a negative size");
  Image image;
  image.width = width;
  image.height = height;
  image.pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), OpaquePixel(fill));
  return image;
}

uint32_t PremultipliedPixel(Rgb straight, uint8_t alpha) {
  const uint32_t a = alpha;
  return (a << 24) | (Div255(straight.r * a) << 16) | (Div255(straight.g * a) << 8) | Div255(straight.b * a);
}

Rgb BlendOver(uint32_t premultiplied_pixel, Rgb background) {
  return ColorOf(OverPixel(premultiplied_pixel, OpaquePixel(background)));
}

void DrawOver(Image& dst, const Image& src, int x, int y, const Rect& clip) {
  // Work in 64 bits so that far-off positions cannot overflow the placed rectangle.
  const auto place = [](int origin, int size) {
    return static_cast<int>(std::clamp<int64_t>(int64_t{origin} + size, INT32_MIN, INT32_MAX));
  };
  const Rect placed{x, y, place(x, src.width), place(y, src.height)};
  const Rect area = Intersect(Intersect(placed, clip), Bounds(dst));
  for (int dy = area.top; dy < area.bottom; ++dy)
    for (int dx = area.left; dx < area.right; ++dx) dst.at(dx, dy) = OverPixel(src.at(dx - x, dy - y), dst.at(dx, dy));
}

void DrawStretched(Image& dst, const Image& src, const Rect& target) {
  if (src.width <= 0 || src.height <= 0 || target.empty()) return;
  const Rect area = Intersect(target, Bounds(dst));
  const int64_t target_width = int64_t{target.right} - target.left;
  const int64_t target_height = int64_t{target.bottom} - target.top;
  // Each target pixel takes the source pixel under its centre: source = (offset + 1/2) * size / target size.
  for (int dy = area.top; dy < area.bottom; ++dy) {
    const auto sy = static_cast<int>(((int64_t{dy} - target.top) * 2 + 1) * src.height / (2 * target_height));
    for (int dx = area.left; dx < area.right; ++dx) {
      const auto sx = static_cast<int>(((int64_t{dx} - target.left) * 2 + 1) * src.width / (2 * target_width));
      dst.at(dx, dy) = OverPixel(src.at(sx, sy), dst.at(dx, dy));
    }
  }
}

void FillRect(Image& dst, const Rect& area, Rgb color) {
  const Rect r = Intersect(area, Bounds(dst));
  const uint32_t pixel = OpaquePixel(color);
  for (int y = r.top; y < r.bottom; ++y)
    std::fill_n(dst.pixels.begin() + static_cast<ptrdiff_t>(y) * dst.width + r.left, r.width(), pixel);
}

}  // namespace tarsel::gfx
