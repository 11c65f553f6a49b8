// PNG files built byte by byte for the decoder's tests: every filter type, any split of the image data,
// and the raw pieces (chunks, header fields) to build broken files from.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tarsel::test {

// Straight (not premultiplied) 8-bit samples, rows top to bottom, 3 (RGB) or 4 (RGBA) per pixel.
struct RawPicture {
  int width = 0;
  int height = 0;
  int channels = 4;
  std::vector<uint8_t> samples;
};

// A picture whose samples follow a fixed pattern, alpha included: 0, 255 and values between all occur.
RawPicture PatternPicture(int width, int height, int channels);

// The filter type given to each row; kCycleFilters gives row y the type y % 5.
inline constexpr int kCycleFilters = -1;

// The rows, each filtered with its type and preceded by the filter byte (before compression).
std::string FilterRows(const RawPicture& picture, int filter);

std::string Chunk(const std::string& type, const std::string& body);  // length, type, body, CRC
std::string HeaderBody(uint32_t width, uint32_t height, uint8_t bit_depth, uint8_t colour_type,
                       uint8_t interlace = 0, uint8_t compression = 0, uint8_t filter_method = 0);
std::string Compress(const std::string& bytes);
std::string Signature();

// IDAT chunks holding `compressed`, split into `parts` pieces of near-equal size (the last may be empty).
std::string ImageDataChunks(const std::string& compressed, int parts);

struct PngOptions {
  int filter = 0;          // 0..4 or kCycleFilters
  int image_data_parts = 1;
  bool ancillary_chunks = false;  // text, gamma and a private chunk around the image data
};
std::string BuildPng(const RawPicture& picture, const PngOptions& options = {});

}  // namespace tarsel::test
