#include "core/graphics/image.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>

namespace tarsel::gfx {
namespace {

// The rule, in floating point: out = src + dst * (255 - alpha) / 255, rounded to the nearest integer.
uint8_t ExpectedOver(int src, int dst, int alpha) {
  return static_cast<uint8_t>(std::lround(src + dst * (255 - alpha) / 255.0));
}

TEST(BlendOver, AlphaZeroLeavesTheBackgroundAndAlphaFullGivesThePicture) {
  for (int bg = 0; bg < 256; ++bg) {
    const Rgb background{static_cast<uint8_t>(bg), static_cast<uint8_t>(255 - bg), static_cast<uint8_t>(bg / 2)};
    EXPECT_EQ(BlendOver(0x00000000u, background), background);
    for (int c = 0; c < 256; c += 5) {
      const Rgb colour{static_cast<uint8_t>(c), static_cast<uint8_t>(bg), static_cast<uint8_t>(255 - c)};
      EXPECT_EQ(BlendOver(OpaquePixel(colour), background), colour);
    }
  }
}

TEST(BlendOver, PartialAlphaRoundsToTheNearest) {
  for (int alpha = 0; alpha < 256; ++alpha)
    for (int c : {0, alpha / 3, alpha / 2, alpha})  // premultiplied: the colour never exceeds alpha
      for (int bg = 0; bg < 256; ++bg) {
        const uint32_t pixel = (static_cast<uint32_t>(alpha) << 24) | (static_cast<uint32_t>(c) << 16) |
                               (static_cast<uint32_t>(alpha - c) << 8) | static_cast<uint32_t>(c);
        const Rgb out = BlendOver(pixel, {static_cast<uint8_t>(bg), static_cast<uint8_t>(255 - bg), 160});
        ASSERT_EQ(out.r, ExpectedOver(c, bg, alpha)) << "alpha " << alpha << " colour " << c << " bg " << bg;
        ASSERT_EQ(out.g, ExpectedOver(alpha - c, 255 - bg, alpha));
        ASSERT_EQ(out.b, ExpectedOver(c, 160, alpha));
      }
}

TEST(BlendOver, WorkedExamplesOverTheColourKey) {
  const Rgb key{160, 160, 164};
  // Half-transparent white: 128 + 160 * 127 / 255 = 128 + 79.69 -> 208.
  EXPECT_EQ(BlendOver(0x80808080u, key), (Rgb{208, 208, 210}));
  // Nearly transparent black: 164 * 254 / 255 = 163.36 -> 163.
  EXPECT_EQ(BlendOver(0x01000000u, key), (Rgb{159, 159, 163}));
  // A malformed pixel whose colour exceeds its alpha saturates instead of wrapping.
  EXPECT_EQ(BlendOver(0x10FFFFFFu, key), (Rgb{255, 255, 255}));
}

TEST(PremultipliedPixel, KeepsOpaqueColoursAndZeroesTransparentOnes) {
  EXPECT_EQ(PremultipliedPixel({12, 34, 56}, 255), 0xFF0C2238u);
  EXPECT_EQ(PremultipliedPixel({255, 255, 255}, 0), 0u);
  EXPECT_EQ(PremultipliedPixel({255, 100, 1}, 128), 0x80803201u);  // 128, 50.2 -> 50, 0.502 -> 1
}

TEST(Intersect, CommonPartOrEmpty) {
  EXPECT_EQ(Intersect({0, 0, 10, 10}, {5, 5, 20, 20}), (Rect{5, 5, 10, 10}));
  EXPECT_EQ(Intersect({0, 0, 10, 10}, {2, 3, 4, 5}), (Rect{2, 3, 4, 5}));
  EXPECT_EQ(Intersect({0, 0, 10, 10}, {10, 0, 20, 10}), Rect{});  // touching edges share nothing
  EXPECT_EQ(Intersect({0, 0, 10, 10}, {-5, 20, 5, 30}), Rect{});
  EXPECT_EQ(Intersect({0, 0, 10, 10}, {3, 3, 3, 8}), Rect{});  // empty input
  EXPECT_TRUE(Intersect({0, 0, 10, 10}, {20, 20, 30, 30}).empty());
}

TEST(MakeImage, FillsOpaqueAndRefusesNegativeSizes) {
  const Image image = MakeImage(3, 2, {1, 2, 3});
  EXPECT_EQ(image.width, 3);
  EXPECT_EQ(image.height, 2);
  EXPECT_EQ(image.pixels, std::vector<uint32_t>(6, 0xFF010203u));
  EXPECT_TRUE(MakeImage(0, 5, {}).pixels.empty());
  EXPECT_THROW(MakeImage(-1, 5, {}), std::invalid_argument);
}

TEST(FillRect, FillsOnlyInsideTheAreaAndThePicture) {
  Image image = MakeImage(4, 3, {0, 0, 0});
  FillRect(image, {-2, 1, 2, 10}, {9, 9, 9});
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x)
      EXPECT_EQ(image.at(x, y), (x < 2 && y >= 1) ? 0xFF090909u : 0xFF000000u) << x << ", " << y;
  FillRect(image, {5, 0, 9, 3}, {1, 1, 1});  // wholly outside
  FillRect(image, {3, 2, 1, 0}, {1, 1, 1});  // inverted
  EXPECT_EQ(image.at(3, 0), 0xFF000000u);
}

// A 4 x 3 source whose pixels are all different: opaque, transparent and partial ones.
Image Source() {
  Image src;
  src.width = 4;
  src.height = 3;
  for (int i = 0; i < 12; ++i) {
    const uint8_t alpha = i % 3 == 0 ? 255 : i % 3 == 1 ? 0 : 100;
    src.pixels.push_back(PremultipliedPixel({static_cast<uint8_t>(20 * i), 200, static_cast<uint8_t>(255 - 9 * i)},
                                            alpha));
  }
  return src;
}

Rgb BackgroundAt(int x, int y) { return {static_cast<uint8_t>(x * 10), static_cast<uint8_t>(y * 10), 77}; }

Image Background(int width, int height) {
  Image dst = MakeImage(width, height, {});
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) dst.at(x, y) = OpaquePixel(BackgroundAt(x, y));
  return dst;
}

struct PlacementCase {
  const char* name;
  int x;
  int y;
  Rect clip;
};

class DrawOverPlacement : public ::testing::TestWithParam<PlacementCase> {};

// Each destination pixel is either untouched or exactly BlendOver of the source pixel above it.
TEST_P(DrawOverPlacement, BlendsExactlyTheOverlapInsideTheClip) {
  const auto& c = GetParam();
  const Image src = Source();
  Image dst = Background(10, 8);
  DrawOver(dst, src, c.x, c.y, c.clip);
  int touched = 0;
  for (int y = 0; y < dst.height; ++y)
    for (int x = 0; x < dst.width; ++x) {
      const bool covered = x >= c.x && x < c.x + src.width && y >= c.y && y < c.y + src.height;
      const bool inside = covered && c.clip.contains(x, y);
      const Rgb expected = inside ? BlendOver(src.at(x - c.x, y - c.y), BackgroundAt(x, y)) : BackgroundAt(x, y);
      ASSERT_EQ(dst.at(x, y), OpaquePixel(expected)) << "pixel " << x << ", " << y;
      touched += inside;
    }
  const Rect visible = Intersect(Intersect({c.x, c.y, c.x + 4, c.y + 3}, c.clip), {0, 0, 10, 8});
  EXPECT_EQ(touched, visible.width() * visible.height());
}

const Rect kAll{-100, -100, 100, 100};

INSTANTIATE_TEST_SUITE_P(
    Positions, DrawOverPlacement,
    ::testing::Values(PlacementCase{"inside", 3, 2, kAll}, PlacementCase{"top_left_corner", 0, 0, kAll},
                      PlacementCase{"bottom_right_corner", 6, 5, kAll}, PlacementCase{"over_left_edge", -2, 3, kAll},
                      PlacementCase{"over_top_edge", 4, -1, kAll}, PlacementCase{"over_right_edge", 8, 3, kAll},
                      PlacementCase{"over_bottom_edge", 2, 7, kAll}, PlacementCase{"over_top_left", -3, -2, kAll},
                      PlacementCase{"over_bottom_right", 9, 7, kAll}, PlacementCase{"left_of_picture", -4, 2, kAll},
                      PlacementCase{"right_of_picture", 10, 2, kAll}, PlacementCase{"above_picture", 2, -3, kAll},
                      PlacementCase{"below_picture", 2, 8, kAll},
                      PlacementCase{"far_away", 2000000000, -2000000000, kAll},
                      PlacementCase{"clip_cuts_left", 3, 2, {4, 0, 10, 8}},
                      PlacementCase{"clip_cuts_top", 3, 2, {0, 3, 10, 8}},
                      PlacementCase{"clip_cuts_right", 3, 2, {0, 0, 6, 8}},
                      PlacementCase{"clip_cuts_bottom", 3, 2, {0, 0, 10, 4}},
                      PlacementCase{"clip_one_pixel", 3, 2, {5, 3, 6, 4}},
                      PlacementCase{"clip_misses", 3, 2, {0, 0, 3, 8}}, PlacementCase{"clip_empty", 3, 2, {}},
                      PlacementCase{"clip_and_edge", -1, 6, {0, 7, 2, 50}}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(DrawOver, OntoATransparentPictureKeepsTheSourceExactly) {
  const Image src = Source();
  Image dst;
  dst.width = 4;
  dst.height = 3;
  dst.pixels.assign(12, 0u);
  DrawOver(dst, src, 0, 0, kAll);
  EXPECT_EQ(dst.pixels, src.pixels);
}

TEST(DrawOver, CompositesAlphaToo) {
  Image dst;
  dst.width = 1;
  dst.height = 1;
  dst.pixels = {PremultipliedPixel({0, 0, 255}, 128)};
  Image src = dst;
  src.pixels = {PremultipliedPixel({255, 0, 0}, 128)};
  DrawOver(dst, src, 0, 0, kAll);
  // alpha 128 + 128 * 127 / 255 = 191.75 -> 192; red 128; blue 128 * 127 / 255 = 63.75 -> 64.
  EXPECT_EQ(dst.at(0, 0), 0xC0800040u);
}

TEST(DrawStretched, TakesTheSourcePixelUnderEachCentre) {
  Image src;
  src.width = 3;
  src.height = 1;
  src.pixels = {0xFF000001u, 0xFF000002u, 0xFF000003u};
  // Widened to 7: centres at (i + 0.5) * 3 / 7 = 0.21, 0.64, 1.07, 1.5, 1.93, 2.36, 2.79; two rows from one.
  Image dst = MakeImage(7, 2, {});
  DrawStretched(dst, src, {0, 0, 7, 2});
  const uint32_t a = 0xFF000001u, b = 0xFF000002u, c = 0xFF000003u;
  EXPECT_EQ(dst.pixels, (std::vector<uint32_t>{a, a, b, b, b, c, c, a, a, b, b, b, c, c}));
  // Narrowed to 2: centres at 0.75 and 2.25 -> 0 and 2.
  Image narrow = MakeImage(2, 1, {});
  DrawStretched(narrow, src, {0, 0, 2, 1});
  EXPECT_EQ(narrow.pixels, (std::vector<uint32_t>{a, c}));
}

TEST(DrawStretched, ClipsToTheDestinationAndBlends) {
  Image src;
  src.width = 2;
  src.height = 2;
  src.pixels = {0xFF0000FFu, 0x00000000u, PremultipliedPixel({255, 255, 255}, 128), 0xFFFF0000u};
  Image dst = Background(5, 5);
  // 8 x 8 target from -3, -3: each source pixel covers 4 x 4, so dst's 0..0 is the first quarter's last
  // column, 1..4 the second quarter.
  DrawStretched(dst, src, {-3, -3, 5, 5});
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 5; ++x) {
      const uint32_t s = src.at(x < 1 ? 0 : 1, y < 1 ? 0 : 1);
      ASSERT_EQ(dst.at(x, y), OpaquePixel(BlendOver(s, BackgroundAt(x, y)))) << x << ", " << y;
    }
}

TEST(DrawStretched, EmptySourceOrTargetDrawsNothing) {
  const Image before = Background(4, 4);
  Image dst = before;
  DrawStretched(dst, Image{}, {0, 0, 4, 4});
  DrawStretched(dst, Source(), {2, 2, 2, 4});
  DrawStretched(dst, Source(), {5, 5, 9, 9});
  DrawStretched(dst, Source(), {3, 3, 1, 1});
  EXPECT_EQ(dst.pixels, before.pixels);
}

TEST(DrawStretched, AFarTargetDoesNotOverflow) {
  Image dst = Background(3, 3);
  DrawStretched(dst, Source(), {-2000000000, -2000000000, 2000000000, 2000000000});
  EXPECT_EQ(dst.at(1, 1), OpaquePixel(BlendOver(Source().at(2, 1), BackgroundAt(1, 1))));
}

}  // namespace
}  // namespace tarsel::gfx
