// Pictures in memory and the few ways the windows combine them. Everything the skinned windows show is
// composed here, off screen, and copied to the window in one piece.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tarsel::gfx {

struct Rgb {
  uint8_t r = 0;
  uint8_t g = 0;
  uint8_t b = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

// Half-open: [left, right) x [top, bottom).
struct Rect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  int width() const { return right - left; }
  int height() const { return bottom - top; }
  bool empty() const { return right <= left || bottom <= top; }
  bool contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
  friend bool operator==(const Rect&, const Rect&) = default;
};

// The common part of two rectangles; an empty result is always Rect{} so that results compare simply.
Rect Intersect(const Rect& a, const Rect& b);

// A picture laid out as a 32-bit top-down DIB: one 0xAARRGGBB word per pixel (bytes B, G, R, A in memory),
// colour premultiplied by alpha, rows top to bottom.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;

  uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
  uint32_t& at(int x, int y) { return pixels[static_cast<size_t>(y) * width + x]; }
};

// An opaque picture filled with one colour. A negative size throws std::invalid_argument.
Image MakeImage(int width, int height, Rgb fill);

inline uint8_t AlphaOf(uint32_t pixel) { return static_cast<uint8_t>(pixel >> 24); }
inline Rgb ColorOf(uint32_t opaque_pixel) {
  return {static_cast<uint8_t>(opaque_pixel >> 16), static_cast<uint8_t>(opaque_pixel >> 8),
          static_cast<uint8_t>(opaque_pixel)};
}
inline uint32_t OpaquePixel(Rgb c) {
  return 0xFF000000u | (uint32_t{c.r} << 16) | (uint32_t{c.g} << 8) | uint32_t{c.b};
}

// A straight (not premultiplied) colour with its alpha, as a premultiplied pixel: each channel becomes
// c * alpha / 255 rounded to the nearest integer, so alpha 255 keeps the colour and alpha 0 gives 0.
uint32_t PremultipliedPixel(Rgb straight, uint8_t alpha);

// Every way of combining pictures below is premultiplied source-over, channel by channel (alpha too):
//   out = src + round(dst * (255 - src alpha) / 255), rounded to the nearest integer.
// So a source pixel with alpha 0 leaves the destination exactly as it was, alpha 255 replaces it exactly,
// and over an opaque destination the result stays opaque.

// The colour a premultiplied picture pixel shows over an opaque background (source-over):
// alpha 0 leaves the background exactly, alpha 255 gives the picture's colour exactly.
Rgb BlendOver(uint32_t premultiplied_pixel, Rgb background);

// Source-over of `src` onto `dst` with src's top-left at (x, y), touching only pixels inside `clip`
// (in dst coordinates) and inside dst. Positions may lie partly or wholly outside dst.
void DrawOver(Image& dst, const Image& src, int x, int y, const Rect& clip);

// Source-over of `src` stretched to fill `target` (nearest sample), clipped to dst. Each target pixel takes
// the source pixel under its centre: source x = floor((x - target.left + 1/2) * src.width / target.width),
// and the same for y; an empty source or target draws nothing.
void DrawStretched(Image& dst, const Image& src, const Rect& target);

// Sets every pixel of `area` inside dst to the opaque colour (no blending).
void FillRect(Image& dst, const Rect& area, Rgb color);

}  // namespace tarsel::gfx
