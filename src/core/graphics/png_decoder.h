// PNG pictures for the skins: 8-bit RGBA and RGB, non-interlaced, every filter type, CRCs checked,
// decompressed with zlib's inflate. Anything else is refused with a clear error, never a crash.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "core/graphics/image.h"

namespace tarsel::gfx {

class PngError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Larger pictures are refused before any memory is taken for them.
inline constexpr int kMaxPngDimension = 8192;
inline constexpr int64_t kMaxPngPixels = int64_t{16} * 1024 * 1024;

// The picture with its colour premultiplied by alpha (RGB pictures come out opaque). Throws PngError.
Image DecodePng(const uint8_t* data, size_t size);

}  // namespace tarsel::gfx
