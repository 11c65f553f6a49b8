#include "core/layout/login_layout.h"

#include <gtest/gtest.h>

namespace tarsel::layout {
namespace {

TEST(CenterOnDesktop, CentresAndNeverLeavesTheTopLeftCorner) {
  EXPECT_EQ(CenterOnDesktop({0, 0, 1280, 1024}, 719, 418), (Point{640 - 359, 512 - 209}));
  // Two monitors side by side: the rectangle spanning both.
  EXPECT_EQ(CenterOnDesktop({-1920, 0, 1280, 1080}, 719, 418), (Point{-320 - 359, 540 - 209}));
  // A desktop smaller than the window: clamped to its top-left corner.
  EXPECT_EQ(CenterOnDesktop({0, 0, 640, 400}, 719, 418), (Point{0, 0}));
  EXPECT_EQ(CenterOnDesktop({100, 50, 740, 450}, 719, 418), (Point{100, 50}));
}

TEST(EdgeZoneHitTest, AnswersAsATableOfPoints) {
  const gfx::Rect window{100, 200, 100 + 719, 200 + 418};  // right edge at 819, bottom at 618
  struct Case {
    int x, y, expected;
  };
  const Case cases[] = {
      {818, 617, kHitBottomRight}, {813, 612, kHitBottomRight}, {812, 612, kHitClient}, {812, 614, kHitBottom},
      {813, 611, kHitClient},      {815, 300, kHitRight},       {814, 300, kHitClient}, {400, 614, kHitBottom},
      {400, 613, kHitClient},      {100, 200, kHitClient},      {500, 400, kHitClient}, {814, 613, kHitBottomRight},
      {815, 611, kHitRight},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(EdgeZoneHitTest(kHitClient, c.x, c.y, window), c.expected) << c.x << "," << c.y;
  }
  EXPECT_EQ(EdgeZoneHitTest(42, 500, 400, window), 42);  // the inherited answer stands inside
}

TEST(PointFromMessageParam, ReadsSignedSixteenBitCoordinates) {
  EXPECT_EQ(PointFromMessageParam(0x00C8'0064), (Point{100, 200}));
  // A window on a monitor left of and above the primary one gets negative coordinates.
  EXPECT_EQ(PointFromMessageParam(static_cast<intptr_t>(0xFFF6'FFFFu)), (Point{-1, -10}));
  EXPECT_EQ(PointFromMessageParam(static_cast<intptr_t>(0x8000'7FFFu)), (Point{32767, -32768}));
}

}  // namespace
}  // namespace tarsel::layout
