// The game window's layout at two window sizes, read back from the real windows and the screen: the title
// bar with its three pictures and four hot spots, the browser below it, the top of the foot strip.
#include <windows.h>

#include <gtest/gtest.h>

#include "game_fixture.h"
#include "support/win/screen.h"
#include "support/win/x11_tools.h"
#include "ui/skins.h"

namespace tarsel::test {
namespace {

using gfx::ColorOf;
using ui::Skin;
using ui::SkinId;

bool ColumnsAlike(const gfx::Image& picture) {
  for (int y = 0; y < picture.height; ++y)
    for (int x = 1; x < picture.width; ++x)
      if (picture.at(x, y) != picture.at(0, y)) return false;
  return true;
}

HCURSOR CursorAt(int x, int y) {
  XMoveTo(x, y);
  return GetCursor();
}

struct Size {
  const char* name;
  int shrink_right;  // how much narrower than the screen's work area
  int shrink_bottom;
};

TEST_F(GameWindowTest, LayoutAtTwoSizes) {
  ASSERT_TRUE(ColumnsAlike(Skin(SkinId::kTitleMiddle)));
  ASSERT_TRUE(ColumnsAlike(Skin(SkinId::kFoot)));
  ui::TFormMain* game = HandOff("/game/server_list_pc");
  ASSERT_NE(game, nullptr);
  const gfx::Rect full = WorkArea();
  const HCURSOR hand = LoadCursorW(nullptr, IDC_HAND);
  const HCURSOR arrow = LoadCursorW(nullptr, IDC_ARROW);

  for (const Size size : {Size{"the whole work area", 0, 0}, Size{"narrower and lower", 380, 300}}) {
    SCOPED_TRACE(size.name);
    const gfx::Rect area{full.left, full.top, full.right - size.shrink_right, full.bottom - size.shrink_bottom};
    SetWorkArea(area);
    const gfx::Rect window = WindowRect(game->handle());
    ASSERT_EQ(window, area);
    const int w = window.width(), h = window.height();

    // Title bar and hot spots (the hot spots are places in the title bar, not windows).
    EXPECT_EQ(RectInParent(game->pnlTitle.handle()), (gfx::Rect{0, 0, w, 26}));
    EXPECT_EQ(game->imgSetting.bounds(), (gfx::Rect{w - 160, 0, w - 160 + 43, 18}));
    EXPECT_EQ(game->imgMin.bounds(), (gfx::Rect{w - 73, 0, w - 73 + 24, 26}));
    EXPECT_EQ(game->imgMax.bounds(), (gfx::Rect{w - 46, 0, w - 46 + 24, 26}));
    EXPECT_EQ(game->imgClose.bounds(), (gfx::Rect{w - 23, 0, w, 26}));
    // The browser's first row lies under the title bar's last.
    EXPECT_EQ(RectInParent(game->browser->window()), (gfx::Rect{0, 25, w, h - 4}));

    // What the screen shows: the title bar's pictures, pixel for pixel, its last row on top of the browser's
    // first; under the browser the top 4 rows of the foot strip.
    PumpUntil([&] { return TitleBarShows(*game); });
    EXPECT_EQ(TitleBarPixelsWrong(*game), 0);
    auto foot_wrong = [&] {
      const gfx::Image foot = CaptureScreen({window.left, window.bottom - 4, window.right, window.bottom});
      int wrong = 0;
      for (int y = 0; y < 4; ++y)
        for (int x = 0; x < w; ++x)
          if (!(ColorOf(foot.at(x, y)) == ColorOf(Skin(SkinId::kFoot).at(0, y)))) ++wrong;
      return wrong;
    };
    PumpUntil([&] { return foot_wrong() == 0; });
    EXPECT_EQ(foot_wrong(), 0);

    // The hand cursor over each hot spot, the arrow over the title bar around them.
    for (const ui::PictureControl* hot : {&game->imgSetting, &game->imgMin, &game->imgMax, &game->imgClose}) {
      const gfx::Rect b = hot->bounds();
      EXPECT_EQ(CursorAt(window.left + (b.left + b.right) / 2, window.top + (b.top + b.bottom) / 2), hand)
          << "hot spot at " << b.left;
    }
    EXPECT_EQ(CursorAt(window.left + w - 161, window.top + 9), arrow);   // left of the settings hot spot
    EXPECT_EQ(CursorAt(window.left + w - 140, window.top + 22), arrow);  // under it
  }
}

}  // namespace
}  // namespace tarsel::test
