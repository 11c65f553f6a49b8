#include "core/graphics/png_decoder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "support/png_builder.h"

namespace tarsel::gfx {
namespace {

using test::BuildPng;
using test::Chunk;
using test::Compress;
using test::FilterRows;
using test::HeaderBody;
using test::ImageDataChunks;
using test::kCycleFilters;
using test::PatternPicture;
using test::PngOptions;
using test::RawPicture;
using test::Signature;

Image Decode(const std::string& file) { return DecodePng(reinterpret_cast<const uint8_t*>(file.data()), file.size()); }

// What a straight sample with its alpha must become, worked out in floating point, not with the decoder's
// integer formula.
uint32_t ExpectedPixel(const RawPicture& picture, int x, int y) {
  const uint8_t* s = &picture.samples[(static_cast<size_t>(y) * picture.width + x) * picture.channels];
  const int alpha = picture.channels == 4 ? s[3] : 255;
  auto premultiply = [&](int c) { return static_cast<uint32_t>(std::lround(c * alpha / 255.0)); };
  return (static_cast<uint32_t>(alpha) << 24) | (premultiply(s[0]) << 16) | (premultiply(s[1]) << 8) |
         premultiply(s[2]);
}

void ExpectPicture(const Image& image, const RawPicture& picture) {
  ASSERT_EQ(image.width, picture.width);
  ASSERT_EQ(image.height, picture.height);
  ASSERT_EQ(image.pixels.size(), static_cast<size_t>(picture.width) * picture.height);
  for (int y = 0; y < picture.height; ++y)
    for (int x = 0; x < picture.width; ++x)
      ASSERT_EQ(image.at(x, y), ExpectedPixel(picture, x, y)) << "pixel " << x << ", " << y;
}

struct GoodCase {
  const char* name;
  int width;
  int height;
  int channels;
  PngOptions options;
};

class GoodPng : public ::testing::TestWithParam<GoodCase> {};

TEST_P(GoodPng, DecodesToThePremultipliedPixels) {
  const auto& c = GetParam();
  const RawPicture picture = PatternPicture(c.width, c.height, c.channels);
  ExpectPicture(Decode(BuildPng(picture, c.options)), picture);
}

INSTANTIATE_TEST_SUITE_P(
    Files, GoodPng,
    ::testing::Values(GoodCase{"rgba_none", 7, 6, 4, {0}}, GoodCase{"rgba_sub", 7, 6, 4, {1}},
                      GoodCase{"rgba_up", 7, 6, 4, {2}}, GoodCase{"rgba_average", 7, 6, 4, {3}},
                      GoodCase{"rgba_paeth", 7, 6, 4, {4}}, GoodCase{"rgb_none", 7, 6, 3, {0}},
                      GoodCase{"rgb_sub", 7, 6, 3, {1}}, GoodCase{"rgb_up", 7, 6, 3, {2}},
                      GoodCase{"rgb_average", 7, 6, 3, {3}}, GoodCase{"rgb_paeth", 7, 6, 3, {4}},
                      GoodCase{"rgba_1x1", 1, 1, 4, {kCycleFilters}}, GoodCase{"rgb_1x1", 1, 1, 3, {4}},
                      GoodCase{"rgba_3x5_every_filter", 3, 5, 4, {kCycleFilters}},
                      GoodCase{"rgb_3x5_every_filter", 3, 5, 3, {kCycleFilters}},
                      GoodCase{"one_column", 1, 40, 4, {kCycleFilters}}, GoodCase{"one_row", 57, 1, 3, {3}},
                      GoodCase{"three_image_data_chunks", 31, 17, 4, {kCycleFilters, 3}},
                      GoodCase{"many_image_data_chunks", 31, 17, 3, {kCycleFilters, 40}},
                      GoodCase{"ancillary_chunks_skipped", 9, 4, 4, {kCycleFilters, 2, true}},
                      GoodCase{"larger_than_one_inflate_step", 300, 70, 4, {kCycleFilters, 7}}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

// Files written by another encoder (ImageMagick, adaptive filtering: rows use Sub and Paeth), so the test
// does not rest on our own encoder alone. Their samples follow the formulas below.
const uint8_t kForeignRgba3x5[] = {
    0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00, 0x00,
    0x03, 0x00, 0x00, 0x00, 0x05, 0x08, 0x06, 0x00, 0x00, 0x00, 0x80, 0x71, 0x56, 0xA2, 0x00, 0x00, 0x00, 0x3B, 0x49,
    0x44, 0x41, 0x54, 0x08, 0xD7, 0x35, 0xC7, 0xB1, 0x0D, 0xC0, 0x30, 0x08, 0x45, 0xC1, 0x17, 0x0B, 0xC9, 0xD5, 0x1F,
    0x83, 0x05, 0x18, 0x83, 0xCA, 0xB5, 0xB7, 0x61, 0x70, 0x44, 0x8A, 0x28, 0xD7, 0xDD, 0xC3, 0xBE, 0x1C, 0x98, 0x03,
    0x65, 0x0A, 0x46, 0x78, 0x09, 0x2F, 0x53, 0x50, 0x5F, 0xB2, 0xFF, 0xB4, 0xC8, 0x65, 0x0A, 0x5A, 0xF8, 0x12, 0x39,
    0x2F, 0x99, 0x1C, 0x0D, 0x0C, 0x8B, 0x55, 0xFF, 0xDA, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42,
    0x60, 0x82};
const uint8_t kForeignRgb4x3[] = {
    0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00, 0x00,
    0x04, 0x00, 0x00, 0x00, 0x03, 0x08, 0x02, 0x00, 0x00, 0x00, 0x3B, 0x96, 0x39, 0x91, 0x00, 0x00, 0x00, 0x1B, 0x49,
    0x44, 0x41, 0x54, 0x08, 0xD7, 0x63, 0x64, 0xF8, 0xCF, 0x60, 0x73, 0x83, 0x11, 0x82, 0x58, 0x58, 0x19, 0x52, 0x58,
    0x19, 0x18, 0x21, 0x08, 0x85, 0x03, 0x00, 0x9A, 0x6A, 0x05, 0x3E, 0x4A, 0x8A, 0xD9, 0x03, 0x00, 0x00, 0x00, 0x00,
    0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};

TEST(PngDecoder, ReadsFilesOfAnotherEncoder) {
  RawPicture rgba{3, 5, 4, {}};
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 3; ++x)
      rgba.samples.insert(rgba.samples.end(),
                          {static_cast<uint8_t>((x * 80 + y * 13) % 256), static_cast<uint8_t>((y * 50 + 7) % 256),
                           static_cast<uint8_t>((x * y * 37 + 90) % 256),
                           static_cast<uint8_t>(std::vector<int>{0, 255, 128, 1, 254}[(x + y) % 5])});
  ExpectPicture(Decode(std::string(std::begin(kForeignRgba3x5), std::end(kForeignRgba3x5))), rgba);

  RawPicture rgb{4, 3, 3, {}};
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x)
      rgb.samples.insert(rgb.samples.end(), {static_cast<uint8_t>((x * 60 + y * 5) % 256),
                                             static_cast<uint8_t>((255 - x * 40) % 256),
                                             static_cast<uint8_t>((y * 100 + x) % 256)});
  ExpectPicture(Decode(std::string(std::begin(kForeignRgb4x3), std::end(kForeignRgb4x3))), rgb);
}

TEST(PngDecoder, PremultipliesEveryAlphaExactly) {
  // One pixel per alpha value, colour 255, 128, 0: alpha 0 gives 0, alpha 255 keeps the colour.
  RawPicture picture{256, 1, 4, {}};
  for (int a = 0; a < 256; ++a) picture.samples.insert(picture.samples.end(), {255, 128, 0, static_cast<uint8_t>(a)});
  const Image image = Decode(BuildPng(picture, {kCycleFilters}));
  ExpectPicture(image, picture);
  EXPECT_EQ(image.at(0, 0), 0u);
  EXPECT_EQ(image.at(255, 0), 0xFFFF8000u);
}

// --- Files that must be refused, each with what the message must say. ---

const RawPicture kSmall = PatternPicture(5, 4, 4);

std::string WithHeader(const std::string& header_body, const std::string& image_data) {
  return Signature() + Chunk("IHDR", header_body) + ImageDataChunks(Compress(image_data), 1) + Chunk("IEND", "");
}
std::string SmallHeader() { return HeaderBody(5, 4, 8, 6); }
std::string SmallRows() { return FilterRows(kSmall, kCycleFilters); }
std::string Good() { return BuildPng(kSmall, {kCycleFilters}); }

// The good file with one byte changed.
std::string Flipped(size_t offset) {
  std::string file = Good();
  file[offset] = static_cast<char>(file[offset] ^ 0x01);
  return file;
}

struct BadCase {
  const char* name;
  std::function<std::string()> file;
  const char* message;  // a part of the error's text
};

class BadPng : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadPng, IsRefusedWithAClearMessage) {
  const auto& c = GetParam();
  const std::string file = c.file();
  try {
    Decode(file);
    FAIL() << "decoded without complaint";
  } catch (const PngError& e) {
    EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << "message: " << e.what();
  }
}

const size_t kHeaderBodyAt = 8 + 8;  // signature, then length and type of IHDR
const size_t kImageDataAt = 8 + 25;  // the first IDAT's length

INSTANTIATE_TEST_SUITE_P(
    Files, BadPng,
    ::testing::Values(
        BadCase{"empty", [] { return std::string(); }, "signature"},
        BadCase{"signature_only_in_part", [] { return Signature().substr(0, 7); }, "signature"},
        BadCase{"bad_signature", [] { return Flipped(1); }, "signature"},
        BadCase{"signature_only", [] { return Signature(); }, "truncated"},
        BadCase{"header_not_first",
                [] { return Signature() + Chunk("gAMA", "abcd") + Good().substr(8); }, "first chunk is gAMA"},
        BadCase{"header_crc", [] { return Flipped(kHeaderBodyAt + 13); }, "IHDR has a bad CRC"},
        BadCase{"header_data_under_crc", [] { return Flipped(kHeaderBodyAt + 2); }, "IHDR has a bad CRC"},
        BadCase{"image_data_crc", [] { return Flipped(kImageDataAt + 10); }, "IDAT has a bad CRC"},
        BadCase{"end_crc", [] { return Flipped(Good().size() - 1); }, "IEND has a bad CRC"},
        BadCase{"short_header", [] { return WithHeader(SmallHeader().substr(0, 12), SmallRows()); },
                "holds 12 bytes instead of 13"},
        BadCase{"zero_width", [] { return WithHeader(HeaderBody(0, 4, 8, 6), SmallRows()); }, "no pixels"},
        BadCase{"zero_height", [] { return WithHeader(HeaderBody(5, 0, 8, 6), SmallRows()); }, "no pixels"},
        BadCase{"too_wide", [] { return WithHeader(HeaderBody(8193, 1, 8, 6), SmallRows()); }, "larger than the limit"},
        BadCase{"too_high", [] { return WithHeader(HeaderBody(1, 8193, 8, 2), SmallRows()); }, "larger than the limit"},
        BadCase{"too_many_pixels", [] { return WithHeader(HeaderBody(4097, 4097, 8, 6), SmallRows()); },
                "4097 x 4097 is larger than the limit"},
        BadCase{"width_beyond_31_bits", [] { return WithHeader(HeaderBody(0xFFFFFFFF, 1, 8, 6), SmallRows()); },
                "larger than the limit"},
        BadCase{"sixteen_bits", [] { return WithHeader(HeaderBody(5, 4, 16, 6), SmallRows()); }, "bit depth 16"},
        BadCase{"four_bits", [] { return WithHeader(HeaderBody(5, 4, 4, 2), SmallRows()); }, "bit depth 4"},
        BadCase{"palette", [] { return WithHeader(HeaderBody(5, 4, 8, 3), SmallRows()); }, "palette"},
        BadCase{"greyscale", [] { return WithHeader(HeaderBody(5, 4, 8, 0), SmallRows()); }, "greyscale"},
        BadCase{"greyscale_alpha", [] { return WithHeader(HeaderBody(5, 4, 8, 4), SmallRows()); }, "greyscale"},
        BadCase{"colour_type_7", [] { return WithHeader(HeaderBody(5, 4, 8, 7), SmallRows()); }, "colour type 7"},
        BadCase{"interlaced", [] { return WithHeader(HeaderBody(5, 4, 8, 6, 1), SmallRows()); }, "interlaced"},
        BadCase{"interlace_method_2", [] { return WithHeader(HeaderBody(5, 4, 8, 6, 2), SmallRows()); },
                "interlace method 2"},
        BadCase{"compression_method", [] { return WithHeader(HeaderBody(5, 4, 8, 6, 0, 1), SmallRows()); },
                "compression method 1"},
        BadCase{"filter_method", [] { return WithHeader(HeaderBody(5, 4, 8, 6, 0, 0, 1), SmallRows()); },
                "filter method 1"},
        BadCase{"second_header",
                [] {
                  return Signature() + Chunk("IHDR", SmallHeader()) + Chunk("IHDR", SmallHeader()) +
                         ImageDataChunks(Compress(SmallRows()), 1) + Chunk("IEND", "");
                },
                "more than one IHDR"},
        BadCase{"unknown_critical_chunk",
                [] {
                  return Signature() + Chunk("IHDR", SmallHeader()) + Chunk("ZZZZ", "x") +
                         ImageDataChunks(Compress(SmallRows()), 1) + Chunk("IEND", "");
                },
                "unknown critical chunk ZZZZ"},
        BadCase{"chunk_type_not_letters",
                [] {
                  return Signature() + Chunk("IHDR", SmallHeader()) + Chunk("a1b2", "x") +
                         ImageDataChunks(Compress(SmallRows()), 1) + Chunk("IEND", "");
                },
                "four letters"},
        BadCase{"chunk_length_beyond_31_bits",
                [] {
                  std::string file = Good();
                  file.replace(kImageDataAt, 4, "\x80\x00\x00\x00", 4);
                  return file;
                },
                "claims a length"},
        BadCase{"chunk_longer_than_file",
                [] {
                  std::string file = Good();
                  file.replace(kImageDataAt, 4, std::string("\x00\x00\x10\x00", 4));
                  return file;
                },
                "truncated (chunk IDAT needs 4096 bytes"},
        BadCase{"no_image_data", [] { return Signature() + Chunk("IHDR", SmallHeader()) + Chunk("IEND", ""); },
                "no image data"},
        BadCase{"image_data_split_by_another_chunk",
                [] {
                  const std::string compressed = Compress(SmallRows());
                  const size_t half = compressed.size() / 2;
                  return Signature() + Chunk("IHDR", SmallHeader()) + Chunk("IDAT", compressed.substr(0, half)) +
                         Chunk("tEXt", std::string("k\0v", 3)) + Chunk("IDAT", compressed.substr(half)) +
                         Chunk("IEND", "");
                },
                "not consecutive"},
        BadCase{"too_little_image_data",
                [] { return WithHeader(SmallHeader(), SmallRows().substr(0, SmallRows().size() - 21)); },
                "too little image data: 63 of 84 bytes"},
        BadCase{"one_byte_too_little", [] { return WithHeader(SmallHeader(), SmallRows().substr(1)); },
                "too little image data"},
        BadCase{"too_much_image_data", [] { return WithHeader(SmallHeader(), SmallRows() + SmallRows()); },
                "more image data than the picture's size needs"},
        BadCase{"one_byte_too_much", [] { return WithHeader(SmallHeader(), SmallRows() + "x"); },
                "more image data than the picture's size needs"},
        BadCase{"bytes_after_the_compressed_stream",
                [] {
                  return Signature() + Chunk("IHDR", SmallHeader()) + Chunk("IDAT", Compress(SmallRows()) + "junk") +
                         Chunk("IEND", "");
                },
                "after the end of the compressed stream"},
        BadCase{"image_data_chunk_after_the_stream_ended",
                [] {
                  return Signature() + Chunk("IHDR", SmallHeader()) + Chunk("IDAT", Compress(SmallRows())) +
                         Chunk("IDAT", "more") + Chunk("IEND", "");
                },
                "after the end of the compressed stream"},
        BadCase{"compressed_stream_cut_short",
                [] {
                  const std::string compressed = Compress(SmallRows());
                  return Signature() + Chunk("IHDR", SmallHeader()) +
                         Chunk("IDAT", compressed.substr(0, compressed.size() - 4)) + Chunk("IEND", "");
                },
                "stops before the end of its stream"},
        BadCase{"corrupt_compressed_data",
                [] {
                  std::string compressed = Compress(SmallRows());
                  compressed[0] = 0x09;  // not deflate
                  return Signature() + Chunk("IHDR", SmallHeader()) + Chunk("IDAT", compressed) + Chunk("IEND", "");
                },
                "compressed image data is corrupt"},
        BadCase{"bad_filter_type",
                [] {
                  std::string rows = SmallRows();
                  rows[2 * (5 * 4 + 1)] = 5;
                  return WithHeader(SmallHeader(), rows);
                },
                "row 2 has filter type 5"},
        BadCase{"filter_type_255",
                [] {
                  std::string rows = SmallRows();
                  rows[0] = static_cast<char>(255);
                  return WithHeader(SmallHeader(), rows);
                },
                "row 0 has filter type 255"},
        BadCase{"end_not_empty",
                [] {
                  return Signature() + Chunk("IHDR", SmallHeader()) + ImageDataChunks(Compress(SmallRows()), 1) +
                         Chunk("IEND", "x");
                },
                "IEND chunk is not empty"},
        BadCase{"no_end", [] { return Good().substr(0, Good().size() - 12); }, "ends before the IEND chunk"}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(PngDecoder, RefusesEveryTruncationOfAGoodFile) {
  const std::string file = BuildPng(PatternPicture(6, 5, 4), {kCycleFilters, 3, true});
  ASSERT_NO_THROW(Decode(file));
  for (size_t size = 0; size < file.size(); ++size) {
    SCOPED_TRACE(size);
    EXPECT_THROW(Decode(file.substr(0, size)), PngError);
  }
}

TEST(PngDecoder, RefusesEverySingleBitFlipInsideTheChunks) {
  // Every bit of every chunk is covered by its CRC (or is the CRC, or a length that then points elsewhere).
  const std::string file = BuildPng(PatternPicture(4, 3, 3), {kCycleFilters, 2});
  for (size_t offset = 8; offset < file.size(); ++offset)
    for (int bit = 0; bit < 8; ++bit) {
      std::string damaged = file;
      damaged[offset] = static_cast<char>(damaged[offset] ^ (1 << bit));
      EXPECT_THROW(Decode(damaged), PngError) << "offset " << offset << " bit " << bit;
    }
}

TEST(PngDecoder, IgnoresBytesAfterTheEnd) {
  const RawPicture picture = PatternPicture(3, 3, 4);
  ExpectPicture(Decode(BuildPng(picture) + "trailing bytes"), picture);
}

TEST(PngDecoder, AcceptsASuggestedPaletteAndEmptyImageDataChunks) {
  const RawPicture picture = PatternPicture(4, 2, 3);
  const std::string file = Signature() + Chunk("IHDR", HeaderBody(4, 2, 8, 2)) + Chunk("PLTE", "\x01\x02\x03") +
                           Chunk("IDAT", "") + ImageDataChunks(Compress(FilterRows(picture, 4)), 2) +
                           Chunk("IDAT", "") + Chunk("IEND", "");
  ExpectPicture(Decode(file), picture);
}

TEST(PngDecoder, LargestAcceptedSizeFailsOnlyForLackOfData) {
  // The size is within the limits, so the header passes; the little data that follows is then too little.
  const std::string file =
      WithHeader(HeaderBody(kMaxPngDimension, static_cast<uint32_t>(kMaxPngPixels / kMaxPngDimension), 8, 6),
                 std::string(1, '\0'));
  try {
    Decode(file);
    FAIL();
  } catch (const PngError& e) {
    EXPECT_NE(std::string(e.what()).find("too little image data: 1 of"), std::string::npos) << e.what();
  }
}

}  // namespace
}  // namespace tarsel::gfx
