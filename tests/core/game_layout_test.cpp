#include "core/layout/game_layout.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace tarsel::layout {
namespace {

TEST(LayoutGameWindow, MatchesTheDesignSizeAndFollowsTheRightEdge) {
  struct Case {
    int width, height;
  };
  for (const Case c : {Case{706, 544}, Case{1280, 994}, Case{1920, 1040}}) {
    SCOPED_TRACE(c.width);
    const GameLayout l = LayoutGameWindow(c.width, c.height);
    const int w = c.width, h = c.height;
    EXPECT_EQ(l.title, (gfx::Rect{0, 0, w, 26}));
    EXPECT_EQ(l.title_left, (gfx::Rect{0, 0, 317, 26}));
    EXPECT_EQ(l.title_middle, (gfx::Rect{317, 0, w - 181, 26}));
    EXPECT_EQ(l.title_right, (gfx::Rect{w - 181, 0, w, 26}));
    EXPECT_EQ(l.setting, (gfx::Rect{w - 160, 0, w - 117, 18}));
    EXPECT_EQ(l.minimize, (gfx::Rect{w - 73, 0, w - 49, 26}));
    EXPECT_EQ(l.maximize, (gfx::Rect{w - 46, 0, w - 22, 26}));
    EXPECT_EQ(l.close, (gfx::Rect{w - 23, 0, w, 26}));
    EXPECT_EQ(l.browser, (gfx::Rect{0, 25, w, h - 4}));
    EXPECT_EQ(l.foot, (gfx::Rect{0, h - 4, w, h + 7}));
  }
}

TEST(LayoutGameWindow, DesignPositionsOfTheHotSpots) {
  // The positions the window was designed with, at 706 x 544.
  const GameLayout l = LayoutGameWindow(706, 544);
  EXPECT_EQ(l.close.left, 683);
  EXPECT_EQ(l.maximize.left, 660);
  EXPECT_EQ(l.minimize.left, 633);
  EXPECT_EQ(l.setting.left, 546);
  EXPECT_EQ(l.title_right.left, 525);
  EXPECT_EQ(l.browser.height(), 515);
  EXPECT_EQ(l.foot.top, 540);
}

TEST(LayoutGameWindow, AtADensityEachEdgeIsScaledFromTheEdgeItIsAnchoredTo) {
  // Written out from the rule (value * dpi / 96, halves up), not from the scale function.
  const auto s = [](int value, int dpi) { return (2 * value * dpi + 96) / 192; };
  for (int dpi : {96, 120, 144, 168, 192}) {
    for (int width : {706, 1021, 1366, 2560}) {
      SCOPED_TRACE(testing::Message() << width << " wide at " << dpi);
      const int height = 700;
      const GameLayout l = LayoutGameWindow(width, height, dpi);
      if (dpi == 96) {
        const GameLayout d = LayoutGameWindow(width, height);
        EXPECT_EQ(l.title, d.title);
        EXPECT_EQ(l.setting, d.setting);
        EXPECT_EQ(l.foot, d.foot);
      }
      EXPECT_EQ(l.title, (gfx::Rect{0, 0, width, s(26, dpi)}));
      EXPECT_EQ(l.title_left, (gfx::Rect{0, 0, s(317, dpi), s(26, dpi)}));
      EXPECT_EQ(l.title_right, (gfx::Rect{width - s(181, dpi), 0, width, s(26, dpi)}));
      // Narrower than its two ends, the window has no middle.
      EXPECT_EQ(l.title_middle, (gfx::Rect{s(317, dpi), 0, std::max(s(317, dpi), width - s(181, dpi)), s(26, dpi)}));
      EXPECT_EQ(l.setting, (gfx::Rect{width - s(160, dpi), 0, width - s(117, dpi), s(18, dpi)}));
      EXPECT_EQ(l.minimize, (gfx::Rect{width - s(73, dpi), 0, width - s(49, dpi), s(26, dpi)}));
      EXPECT_EQ(l.maximize, (gfx::Rect{width - s(46, dpi), 0, width - s(22, dpi), s(26, dpi)}));
      EXPECT_EQ(l.close, (gfx::Rect{width - s(23, dpi), 0, width, s(26, dpi)}));
      EXPECT_EQ(l.browser, (gfx::Rect{0, s(25, dpi), width, height - s(4, dpi)}));
      EXPECT_EQ(l.foot, (gfx::Rect{0, height - s(4, dpi), width, height + s(7, dpi)}));
    }
  }
}

}  // namespace
}  // namespace tarsel::layout
