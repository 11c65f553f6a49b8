#include "core/layout/game_layout.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace tarsel::layout
