#include "core/graphics/layers.h"

#include <gtest/gtest.h>

#include <vector>

namespace tarsel::gfx {
namespace {

constexpr Rgb kBack{10, 20, 30};

// A picture whose every pixel is opaque and tells where it came from.
Image Numbered(int width, int height) {
  Image image{width, height, {}};
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) image.pixels.push_back(0xFF000000u | static_cast<uint32_t>(y * 16 + x + 1));
  return image;
}

TEST(ComposeLayers, AtScaleTwoAPictureDrawnForItLiesOnTheDoubledBoundsPixelForPixel) {
  const Image picture = Numbered(4, 4);  // a 2 x 2 control's picture for scale 2
  Image frame = MakeImage(10, 10, kBack);
  ComposeLayers(frame, kBack, {Layer{&picture, {1, 2, 3, 4}, false, 2}}, 2);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x) {
      const bool inside = x >= 2 && x < 6 && y >= 4 && y < 8;
      EXPECT_EQ(frame.at(x, y), inside ? picture.at(x - 2, y - 4) : OpaquePixel(kBack)) << x << ", " << y;
    }
}

TEST(ComposeLayers, AtScaleTwoAPictureForScaleOneIsEnlargedAndCutAtTheDoubledBounds) {
  // Three pixels wide in a control two wide, as the close button's picture is one wider than its hot spot.
  const Image picture = Numbered(3, 1);
  Image frame = MakeImage(8, 2, kBack);
  ComposeLayers(frame, kBack, {Layer{&picture, {1, 0, 3, 1}, false, 1}}, 2);
  const std::vector<uint32_t> row{OpaquePixel(kBack), OpaquePixel(kBack), picture.at(0, 0), picture.at(0, 0),
                                  picture.at(1, 0),   picture.at(1, 0),   OpaquePixel(kBack), OpaquePixel(kBack)};
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 8; ++x) EXPECT_EQ(frame.at(x, y), row[x]) << x << ", " << y;
}

TEST(ComposeLayers, AtScaleOneNothingChanges) {
  const Image picture = Numbered(3, 3);
  Image scaled = MakeImage(6, 6, kBack), plain = MakeImage(6, 6, kBack);
  ComposeLayers(scaled, kBack, {Layer{&picture, {1, 1, 3, 3}, false, 1}}, 1);
  FillRect(plain, {0, 0, 6, 6}, kBack);
  DrawOver(plain, picture, 1, 1, {1, 1, 3, 3});
  EXPECT_EQ(scaled.pixels, plain.pixels);
}

TEST(ComposeLayers, AStretchedPictureFillsTheDoubledBoundsFromItsOwnPixels) {
  const Image picture = Numbered(4, 1);  // drawn for scale 2: as many pixels as the doubled bounds are wide
  Image frame = MakeImage(4, 2, kBack);
  ComposeLayers(frame, kBack, {Layer{&picture, {0, 0, 2, 1}, true, 2}}, 2);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(frame.at(x, y), picture.at(x, 0)) << x << ", " << y;
}

TEST(ComposeLayers, APictureForAScaleTheFrameIsNoMultipleOfIsRefused) {
  const Image picture = Numbered(2, 2);
  Image frame = MakeImage(6, 6, kBack);
  EXPECT_THROW(ComposeLayers(frame, kBack, {Layer{&picture, {0, 0, 1, 1}, false, 2}}, 3), std::invalid_argument);
}

TEST(Enlarged, RepeatsEachPixel) {
  const Image picture = Numbered(2, 1);
  const Image big = Enlarged(picture, 3);
  ASSERT_EQ(big.width, 6);
  ASSERT_EQ(big.height, 3);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 6; ++x) EXPECT_EQ(big.at(x, y), picture.at(x / 3, 0));
}

}  // namespace
}  // namespace tarsel::gfx
