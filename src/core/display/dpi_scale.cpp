#include "core/display/dpi_scale.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <vector>

namespace tarsel::display {
namespace {

// floor(a / b) for b > 0, whatever a's sign.
int64_t FloorDiv(int64_t a, int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

struct Share {
  int source;
  int64_t weight;
};

// For each of `to` target pixels along one axis, the source pixels under it and how much of each. Both axes are
// measured in units of 1/(from*to): target pixel t covers [t*from, (t+1)*from), source pixel s covers
// [s*to, (s+1)*to); the weights of each target pixel add up to `from`.
std::vector<std::vector<Share>> SharesAlong(int from, int to) {
  std::vector<std::vector<Share>> shares(static_cast<size_t>(to));
  for (int t = 0; t < to; ++t) {
    const int64_t start = int64_t{t} * from, end = int64_t{t + 1} * from;
    for (int64_t s = start / to; s < from && s * to < end; ++s) {
      const int64_t overlap = std::min(end, (s + 1) * to) - std::max(start, s * to);
      if (overlap > 0) shares[static_cast<size_t>(t)].push_back({static_cast<int>(s), overlap});
    }
  }
  return shares;
}

}  // namespace

int ScaleCoordinate(int value, int dpi) {
  if (dpi < 1) throw std::invalid_argument("a density below 1 DPI");
  return static_cast<int>(FloorDiv(int64_t{value} * dpi * 2 + kBaseDpi, 2 * kBaseDpi));
}

int UnscaleCoordinate(int device, int dpi) {
  if (dpi < 1) throw std::invalid_argument("a density below 1 DPI");
  // ScaleCoordinate(v) <= device  <=>  2 v dpi + 96 < 192 (device + 1)  <=>  v <= (192 device + 95) / (2 dpi).
  return static_cast<int>(FloorDiv(int64_t{device} * 2 * kBaseDpi + kBaseDpi - 1, int64_t{2} * dpi));
}

gfx::Rect ScaleRect(const gfx::Rect& rect, int dpi) {
  return {ScaleCoordinate(rect.left, dpi), ScaleCoordinate(rect.top, dpi), ScaleCoordinate(rect.right, dpi),
          ScaleCoordinate(rect.bottom, dpi)};
}

int ScaleSize(int size, int dpi) { return ScaleCoordinate(size, dpi); }

gfx::Image ResampleByArea(const gfx::Image& picture, int width, int height) {
  if (width < 0 || height < 0) throw std::invalid_argument("a picture of negative size");
  gfx::Image out;
  if (width == 0 || height == 0 || picture.width == 0 || picture.height == 0) return out;
  out.width = width;
  out.height = height;
  out.pixels.resize(static_cast<size_t>(width) * height);
  const auto across = SharesAlong(picture.width, width);
  const auto down = SharesAlong(picture.height, height);
  const uint64_t total = uint64_t(picture.width) * uint64_t(picture.height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      uint64_t sum[4] = {};
      for (const Share& row : down[static_cast<size_t>(y)]) {
        for (const Share& column : across[static_cast<size_t>(x)]) {
          const uint64_t weight = uint64_t(row.weight) * uint64_t(column.weight);
          const uint32_t p = picture.at(column.source, row.source);
          for (int c = 0; c < 4; ++c) sum[c] += weight * ((p >> (8 * c)) & 0xFF);
        }
      }
      uint32_t pixel = 0;
      for (int c = 0; c < 4; ++c) pixel |= static_cast<uint32_t>((sum[c] + total / 2) / total) << (8 * c);
      out.at(x, y) = pixel;
    }
  }
  return out;
}

gfx::Image PictureAtDpi(const gfx::Image& art_1x, const gfx::Image& art_2x, int left, int top, int dpi) {
  if (dpi == kBaseDpi) return art_1x;
  if (dpi == 2 * kBaseDpi) return art_2x;
  const gfx::Rect place = ScaleRect({left, top, left + art_1x.width, top + art_1x.height}, dpi);
  return ResampleByArea(art_2x, place.width(), place.height());
}

}  // namespace tarsel::display
