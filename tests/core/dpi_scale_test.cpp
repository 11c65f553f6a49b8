#include "core/display/dpi_scale.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>

#include "core/layout/game_layout.h"
#include "core/layout/login_layout.h"

namespace tarsel::display {
namespace {

using gfx::Image;
using gfx::Rect;

TEST(DpiScale, CoordinatesRoundToTheNearestPixelHalvesUp) {
  struct Case {
    int value, dpi, expected;
  };
  const Case cases[] = {
      {0, 120, 0},      {1, 120, 1},       {2, 120, 3},       // 1.25 rounds down, 2.5 up
      {719, 120, 899},  {418, 120, 523},   {298, 120, 373},   // 898.75, 522.5, 372.5
      {719, 144, 1079}, {418, 144, 627},   {345, 144, 518},   // 1078.5, 627, 517.5
      {719, 192, 1438}, {418, 192, 836},   {1, 192, 2},
      {-1, 120, -1},    {-2, 120, -2},     {-3, 144, -4},     // -1.25, -2.5 (half up), -4.5 (half up)
      {-359, 144, -538}, {100, 72, 75},    {3, 72, 2},        // -538.5; below 96 too: 2.25
      {7, 168, 12},     {65535, 192, 131070},
  };
  for (const Case& c : cases) EXPECT_EQ(ScaleCoordinate(c.value, c.dpi), c.expected) << c.value << " at " << c.dpi;
  EXPECT_THROW(ScaleCoordinate(1, 0), std::invalid_argument);
}

TEST(DpiScale, At96EveryCoordinateIsWhatItWas) {
  for (int v = -2000; v <= 4000; ++v) ASSERT_EQ(ScaleCoordinate(v, 96), v);
  for (const Rect& r : {layout::kLoginBackground, layout::kLoginCloseHotSpot, layout::kLoginBrowser})
    EXPECT_EQ(ScaleRect(r, 96), r);
  const layout::GameLayout g = layout::LayoutGameWindow(1366, 728);
  for (const Rect& r : {g.title, g.title_left, g.title_middle, g.title_right, g.setting, g.minimize, g.maximize,
                        g.close, g.browser, g.foot})
    EXPECT_EQ(ScaleRect(r, 96), r);
}

TEST(DpiScale, RectanglesScaleByTheirEdgesSoNeighboursStayNeighbours) {
  struct Case {
    Rect rect;
    int dpi;
    Rect expected;
  };
  const Case cases[] = {
      {layout::kLoginBrowser, 120, {373, 265, 804, 453}},        // 345 x 150 becomes 431 x 188
      {layout::kLoginBrowser, 144, {447, 318, 965, 543}},        // 518 x 225
      {layout::kLoginBrowser, 192, {596, 424, 1286, 724}},       // 690 x 300
      {layout::kLoginCloseHotSpot, 120, {781, 199, 813, 230}},   // 25 x 25 becomes 32 x 31 here ...
      {{624, 160, 650, 186}, 120, {780, 200, 813, 233}},         // ... and the painted 26 x 26 button 33 x 33
      {layout::kLoginCloseHotSpot, 144, {938, 239, 975, 276}},
  };
  for (const Case& c : cases) EXPECT_EQ(ScaleRect(c.rect, c.dpi), c.expected) << c.dpi;
  // Pieces laid edge to edge (the title bar's three parts at every width) still tile their whole at every density.
  for (int dpi : {96, 120, 144, 168, 192, 240}) {
    for (int width : {800, 1021, 1366, 1920}) {
      const layout::GameLayout g = layout::LayoutGameWindow(width, 700);
      const Rect left = ScaleRect(g.title_left, dpi), middle = ScaleRect(g.title_middle, dpi),
                 right = ScaleRect(g.title_right, dpi), title = ScaleRect(g.title, dpi);
      EXPECT_EQ(left.left, title.left);
      EXPECT_EQ(left.right, middle.left);
      EXPECT_EQ(middle.right, right.left);
      EXPECT_EQ(right.right, title.right);
    }
  }
}

TEST(DpiScale, ADevicePixelBroughtBackLiesInTheRectangleWhoseScaledPixelsHoldIt) {
  const Rect rects[] = {layout::kLoginCloseHotSpot, layout::kLoginBrowser, {-7, -3, 2, 5}, {10, 10, 11, 11}};
  for (int dpi : {72, 96, 108, 120, 144, 168, 192, 240, 288}) {
    for (const Rect& r : rects) {
      const Rect device = ScaleRect(r, dpi);
      for (int p = device.left - 40; p < device.right + 40; ++p) {
        const int back = UnscaleCoordinate(p, dpi);
        ASSERT_EQ(device.left <= p && p < device.right, r.left <= back && back < r.right) << p << " at " << dpi;
        // The largest coordinate not beyond the pixel.
        ASSERT_LE(ScaleCoordinate(back, dpi), p);
        ASSERT_GT(ScaleCoordinate(back + 1, dpi), p);
      }
    }
  }
  for (int p = -500; p <= 2000; ++p) ASSERT_EQ(UnscaleCoordinate(p, 96), p);
}

Image Filled(int width, int height, uint32_t pixel) {
  Image image{width, height, {}};
  image.pixels.assign(static_cast<size_t>(width) * height, pixel);
  return image;
}

TEST(ResampleByArea, TheSameSizeIsTheSamePictureAndHalvingTakesTheRoundedMean) {
  Image art{4, 2, {0xFF102030, 0x00000000, 0x80402010, 0xFFFFFFFF,  //
                   0xFF305070, 0x80808080, 0x40202020, 0xFF000000}};
  EXPECT_EQ(ResampleByArea(art, 4, 2).pixels, art.pixels);
  const Image half = ResampleByArea(art, 2, 1);
  ASSERT_EQ(half.width, 2);
  ASSERT_EQ(half.height, 1);
  // Each channel: (a + b + c + d) / 4, rounded to the nearest (halves up).
  EXPECT_EQ(half.at(0, 0), 0xA0303C48u);  // alpha (255 + 0 + 255 + 128) / 4 = 159.5 -> 160
  EXPECT_EQ(half.at(1, 0), 0xB058504Cu);
}

TEST(ResampleByArea, EvenColoursStayEvenAndClearOrSolidRegionsStayExactlySo) {
  // Sizes between 1x and 2x art, as the densities between 96 and 192 ask for them (1438 x 836 is the login
  // picture's 2x art; the others its parts and odd sizes).
  struct Case {
    int from_w, from_h, to_w, to_h;
  };
  const Case cases[] = {{52, 52, 33, 32}, {52, 52, 39, 39}, {1438, 836, 899, 523}, {1438, 836, 1079, 627},
                        {634, 52, 396, 33}, {7, 5, 3, 2},    {5, 3, 9, 7}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.from_w) + "x" + std::to_string(c.from_h) + " to " + std::to_string(c.to_w) + "x" +
                 std::to_string(c.to_h));
    for (uint32_t even : {0xFF6A8B2Cu, 0x00000000u, 0x80402000u}) {
      const Image out = ResampleByArea(Filled(c.from_w, c.from_h, even), c.to_w, c.to_h);
      ASSERT_EQ(out.width, c.to_w);
      ASSERT_EQ(out.height, c.to_h);
      for (uint32_t p : out.pixels) ASSERT_EQ(p, even);
    }
    // Left half clear, right half solid, split on a column that both sizes share: the pixels away from the seam
    // keep their exact alpha (0 stays see-through, 255 stays solid), and colours never exceed their alpha.
    Image split = Filled(c.from_w, c.from_h, 0xFF204060);
    for (int y = 0; y < c.from_h; ++y)
      for (int x = 0; x < c.from_w / 2; ++x) split.at(x, y) = 0;
    const Image out = ResampleByArea(split, c.to_w, c.to_h);
    for (int y = 0; y < c.to_h; ++y) {
      for (int x = 0; x < c.to_w; ++x) {
        const uint32_t p = out.at(x, y);
        const int64_t start = int64_t{x} * c.from_w, end = int64_t{x + 1} * c.from_w;  // in 1/to_w source pixels
        const int64_t seam = int64_t{c.from_w / 2} * c.to_w;
        if (end <= seam) {
          EXPECT_EQ(p, 0u) << x << "," << y;
        }
        if (start >= seam) {
          EXPECT_EQ(p, 0xFF204060u) << x << "," << y;
        }
        for (int ch = 0; ch < 3; ++ch) EXPECT_LE((p >> (8 * ch)) & 0xFF, p >> 24);
      }
    }
  }
  EXPECT_TRUE(ResampleByArea(Filled(4, 4, 0xFF000000), 0, 3).pixels.empty());
  EXPECT_THROW(ResampleByArea(Filled(4, 4, 0xFF000000), -1, 3), std::invalid_argument);
}

TEST(PictureAtDpi, TheArtAsItIsAt96And192AndThe2xArtReducedBetween) {
  // The two arts in different colours, so that each pixel tells which one it came from.
  const Image art_1x = Filled(26, 26, 0xFF0000FF);
  Image art_2x = Filled(52, 52, 0xFF00FF00);
  art_2x.at(51, 51) = 0xFFFF0000;
  EXPECT_EQ(PictureAtDpi(art_1x, art_2x, 625, 159, 96).pixels, art_1x.pixels);
  EXPECT_EQ(PictureAtDpi(art_1x, art_2x, 625, 159, 192).pixels, art_2x.pixels);
  struct Case {
    int left, top, dpi, width, height;
  };
  const Case cases[] = {
      {625, 159, 120, 33, 32},  // the hover picture over the close hot spot: 781..814 x 199..231
      {624, 160, 120, 33, 33},  // the same picture one pixel over: its edges round the other way
      {625, 159, 144, 39, 39},
      {625, 159, 168, 45, 46},
      {0, 0, 240, 65, 65},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dpi);
    const Image picture = PictureAtDpi(art_1x, art_2x, c.left, c.top, c.dpi);
    const Rect place = ScaleRect({c.left, c.top, c.left + 26, c.top + 26}, c.dpi);
    EXPECT_EQ(picture.width, place.width());
    EXPECT_EQ(picture.height, place.height());
    EXPECT_EQ(picture.width, c.width);
    EXPECT_EQ(picture.height, c.height);
    EXPECT_EQ(picture.at(0, 0), 0xFF00FF00u);                      // from the 2x art
    EXPECT_NE(picture.at(picture.width - 1, picture.height - 1), 0xFF00FF00u);  // its detail reaches the corner
    for (uint32_t p : picture.pixels) ASSERT_EQ(p & 0xFF, 0u) << "a pixel of the 1x art";
  }
}

}  // namespace
}  // namespace tarsel::display
