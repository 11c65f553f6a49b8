// The PNG decoder over arbitrary bytes: it either refuses them with PngError or returns a picture that
// holds together (the size it claims, every colour within its alpha as premultiplying demands).
// Each input is decoded twice: as it is, and with every chunk's CRC made right, since random mutations
// would almost never get past the CRC check to the header, the inflater and the filters behind it.
#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "core/graphics/png_decoder.h"

namespace {

uint32_t ReadBe32(const uint8_t* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

std::vector<uint8_t> WithRightCrcs(const uint8_t* data, size_t size) {
  std::vector<uint8_t> file(data, data + size);
  for (size_t at = 8; at + 12 <= file.size();) {
    const uint32_t length = ReadBe32(&file[at]);
    if (length > file.size() - at - 12) break;
    const auto crc = static_cast<uint32_t>(crc32(0, &file[at + 4], length + 4));
    for (int i = 0; i < 4; ++i) file[at + 8 + length + i] = static_cast<uint8_t>(crc >> (24 - 8 * i));
    at += 12 + length;
  }
  return file;
}

void DecodeAndCheck(const uint8_t* data, size_t size) {
  try {
    const tarsel::gfx::Image image = tarsel::gfx::DecodePng(data, size);
    if (image.width <= 0 || image.height <= 0 || image.width > tarsel::gfx::kMaxPngDimension ||
        image.height > tarsel::gfx::kMaxPngDimension ||
        image.pixels.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height))
      std::abort();
    for (const uint32_t pixel : image.pixels) {
      const uint32_t alpha = pixel >> 24;
      if (((pixel >> 16) & 0xFF) > alpha || ((pixel >> 8) & 0xFF) > alpha || (pixel & 0xFF) > alpha) std::abort();
    }
  } catch (const tarsel::gfx::PngError&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  DecodeAndCheck(data, size);
  const std::vector<uint8_t> repaired = WithRightCrcs(data, size);
  DecodeAndCheck(repaired.data(), repaired.size());
  return 0;
}
