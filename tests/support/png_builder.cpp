#include "support/png_builder.h"

#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

namespace tarsel::test {
namespace {

std::string Be32(uint32_t v) {
  return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8), static_cast<char>(v)};
}

uint8_t PaethPredictor(int a, int b, int c) {
  const int p = a + b - c;
  const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  return static_cast<uint8_t>(pa <= pb && pa <= pc ? a : pb <= pc ? b : c);
}

}  // namespace

RawPicture PatternPicture(int width, int height, int channels) {
  RawPicture picture{width, height, channels, {}};
  static const uint8_t kAlphas[] = {0, 255, 128, 1, 254, 37, 200};
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      picture.samples.push_back(static_cast<uint8_t>(x * 53 + y * 11 + 7));
      picture.samples.push_back(static_cast<uint8_t>(255 - y * 29 + x * 3));
      picture.samples.push_back(static_cast<uint8_t>(x * y * 17 + 90));
      if (channels == 4) picture.samples.push_back(kAlphas[(x + 3 * y) % 7]);
    }
  return picture;
}

std::string FilterRows(const RawPicture& picture, int filter) {
  const size_t stride = static_cast<size_t>(picture.width) * picture.channels;
  const size_t bpp = picture.channels;
  const std::vector<uint8_t> zeros(stride, 0);
  std::string out;
  for (int y = 0; y < picture.height; ++y) {
    const uint8_t* row = picture.samples.data() + y * stride;
    const uint8_t* up = y > 0 ? row - stride : zeros.data();
    const int type = filter == kCycleFilters ? y % 5 : filter;
    out.push_back(static_cast<char>(type));
    for (size_t i = 0; i < stride; ++i) {
      const int left = i >= bpp ? row[i - bpp] : 0;
      const int upper_left = i >= bpp ? up[i - bpp] : 0;
      int predicted = 0;
      switch (type) {
        case 0: predicted = 0; break;
        case 1: predicted = left; break;
        case 2: predicted = up[i]; break;
        case 3: predicted = (left + up[i]) >> 1; break;
        case 4: predicted = PaethPredictor(left, up[i], upper_left); break;
        default: throw std::invalid_argument("no such filter");
      }
      out.push_back(static_cast<char>(row[i] - predicted));
    }
  }
  return out;
}

std::string Chunk(const std::string& type, const std::string& body) {
  const std::string typed = type + body;
  const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(typed.data()), static_cast<uInt>(typed.size()));
  return Be32(static_cast<uint32_t>(body.size())) + typed + Be32(static_cast<uint32_t>(crc));
}

std::string HeaderBody(uint32_t width, uint32_t height, uint8_t bit_depth, uint8_t colour_type, uint8_t interlace,
                       uint8_t compression, uint8_t filter_method) {
  return Be32(width) + Be32(height) +
         std::string{static_cast<char>(bit_depth), static_cast<char>(colour_type), static_cast<char>(compression),
                     static_cast<char>(filter_method), static_cast<char>(interlace)};
}

std::string Compress(const std::string& bytes) {
  uLongf size = compressBound(static_cast<uLong>(bytes.size()));
  std::string out(size, '\0');
  if (compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(bytes.data()),
                static_cast<uLong>(bytes.size()), 9) != Z_OK)
    throw std::runtime_error("zlib failed");
  out.resize(size);
  return out;
}

std::string Signature() { return std::string("\x89PNG\r\n\x1A\n", 8); }

std::string ImageDataChunks(const std::string& compressed, int parts) {
  std::string out;
  const size_t piece = (compressed.size() + parts - 1) / parts;
  for (int i = 0; i < parts; ++i) {
    const size_t start = std::min(compressed.size(), i * piece);
    out += Chunk("IDAT", compressed.substr(start, piece));
  }
  return out;
}

std::string BuildPng(const RawPicture& picture, const PngOptions& options) {
  std::string png = Signature();
  png += Chunk("IHDR", HeaderBody(picture.width, picture.height, 8, picture.channels == 4 ? 6 : 2));
  if (options.ancillary_chunks) png += Chunk("gAMA", Be32(45455)) + Chunk("tEXt", std::string("Title\0skin", 10));
  png += ImageDataChunks(Compress(FilterRows(picture, options.filter)), options.image_data_parts);
  if (options.ancillary_chunks) png += Chunk("prVt", "private data");
  png += Chunk("IEND", "");
  return png;
}

}  // namespace tarsel::test
