#include "core/graphics/window_shape.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tarsel::gfx {
namespace {

constexpr Rgb kKey{160, 160, 164};
constexpr Rgb kInk{10, 20, 30};

// A picture drawn from rows of text: '.' is the key, anything else a colour of the window.
Image FromRows(const std::vector<std::string>& rows) {
  Image image = MakeImage(static_cast<int>(rows.empty() ? 0 : rows[0].size()), static_cast<int>(rows.size()), kKey);
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x)
      if (rows[y][x] != '.') image.at(x, y) = OpaquePixel(rows[y][x] == 'k' ? Rgb{160, 160, 165} : kInk);
  return image;
}

TEST(ShapeOutsideKey, IsOneRunForEachStretchOfNonKeyPixels) {
  struct Case {
    const char* what;
    std::vector<std::string> rows;
    std::vector<Rect> runs;
  };
  const Case cases[] = {
      {"all key", {"....", "...."}, {}},
      {"nothing keyed", {"xxx", "xxx"}, {{0, 0, 3, 1}, {0, 1, 3, 2}}},
      {"runs touching both edges", {"xx..xx"}, {{0, 0, 2, 1}, {4, 0, 6, 1}}},
      {"single pixels", {".x.x."}, {{1, 0, 2, 1}, {3, 0, 4, 1}}},
      {"a colour one step from the key is not the key", {"..k.."}, {{2, 0, 3, 1}}},
      {"rows apart", {"..x", "...", "x.."}, {{2, 0, 3, 1}, {0, 2, 1, 3}}},
      {"empty picture", {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ShapeOutsideKey(FromRows(c.rows), kKey), c.runs);
  }
}

TEST(ShapeOutsideKey, PartlyTransparentPixelsBlendedOverTheKeyBelongToTheShape) {
  // A picture over the key: alpha 0 leaves the key (cut out), any other alpha tints it and so is kept, unless
  // the blend comes out exactly as the key.
  Image frame = MakeImage(4, 1, kKey);
  const Image picture{4, 1, {0x00000000u, 0x40102030u, PremultipliedPixel(kKey, 128), 0xFF000000u}};
  DrawOver(frame, picture, 0, 0, {0, 0, 4, 1});
  EXPECT_EQ(ShapeOutsideKey(frame, kKey), (std::vector<Rect>{{1, 0, 2, 1}, {3, 0, 4, 1}}));
}

TEST(ClearKeyPixels, LeavesExactlyTheShapesPixelsOpaqueAndClearsTheRest) {
  Image frame = FromRows({"..xx.", "x.k.x", "....."});
  const Image before = frame;
  ClearKeyPixels(frame, kKey);
  int opaque = 0;
  for (int y = 0; y < frame.height; ++y)
    for (int x = 0; x < frame.width; ++x) {
      const bool keyed = ColorOf(before.at(x, y)) == kKey;
      EXPECT_EQ(frame.at(x, y), keyed ? 0u : before.at(x, y)) << x << ", " << y;
      opaque += !keyed;
    }
  // The pixels left opaque are the shape's, run for run.
  int in_shape = 0;
  for (const Rect& run : ShapeOutsideKey(before, kKey)) in_shape += run.width();
  EXPECT_EQ(opaque, in_shape);
}

TEST(ClearKeyPixels, KeepsTheGreyFringeOfSoftEdgesOpaque) {
  // The same soft edge as above: only the pixel left exactly at the key becomes transparent, the blends stay.
  Image frame = MakeImage(4, 1, kKey);
  const Image picture{4, 1, {0x00000000u, 0x40102030u, PremultipliedPixel(kKey, 128), 0xFF000000u}};
  DrawOver(frame, picture, 0, 0, {0, 0, 4, 1});
  const Image blended = frame;
  ClearKeyPixels(frame, kKey);
  EXPECT_EQ(frame.pixels, (std::vector<uint32_t>{0u, blended.at(1, 0), 0u, 0xFF000000u}));
  EXPECT_EQ(AlphaOf(frame.at(1, 0)), 255);
  EXPECT_NE(ColorOf(frame.at(1, 0)), kKey);
}

}  // namespace
}  // namespace tarsel::gfx
