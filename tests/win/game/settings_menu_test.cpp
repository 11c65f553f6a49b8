// The settings hot spot's menu: where it opens (under the hot spot, wherever the work area lies), what it
// holds, and what its two items do.
#include <windows.h>

#include <gtest/gtest.h>

#include "core/text/texts.h"
#include "platform_win/text.h"
#include "support/win/dialog_answerer.h"
#include "game_fixture.h"
#include "menu_chooser.h"
#include "support/win/screen.h"
#include "support/win/x11_tools.h"

namespace tarsel::test {
namespace {

const std::vector<std::wstring> kMenuItems = {L"刷新", L"清理缓存"};

void ClickSettings(const ui::TFormMain& game) {
  const gfx::Rect window = WindowRect(game.handle());
  const gfx::Rect b = game.imgSetting.bounds();
  XClick(window.left + (b.left + b.right) / 2, window.top + (b.top + b.bottom) / 2);
}

// The menu window's top-left corner lies at the settings hot spot's left edge, 25 pixels below its top.
void ExpectUnderTheHotSpot(const SeenMenu& menu, const ui::TFormMain& game) {
  const gfx::Rect window = WindowRect(game.handle());
  EXPECT_EQ(menu.window.left, window.left + window.width() - 160);
  EXPECT_EQ(menu.window.top, window.top + 25);
  const POINT point = game.SettingsMenuPoint();
  EXPECT_EQ(menu.window.left, point.x);
  EXPECT_EQ(menu.window.top, point.y);
}

TEST_F(GameWindowTest, TheMenuPointFollowsTheSettingsHotSpot) {
  ui::TFormMain* game = HandOff("/game/server_list_pc");
  ASSERT_NE(game, nullptr);
  const gfx::Rect full = WorkArea();
  ASSERT_EQ(full.left, 0);
  ASSERT_EQ(full.top, 0);
  struct Case {
    const char* taskbar;
    gfx::Rect area;
  } cases[] = {
      {"at the bottom (work area at the origin)", {0, 0, full.right, full.bottom - 40}},
      {"on the left", {90, 0, full.right, full.bottom}},
      {"at the top", {0, 48, full.right, full.bottom}},
      {"on the left and at the top", {70, 30, full.right - 100, full.bottom}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.taskbar);
    SetWorkArea(c.area);
    ASSERT_EQ(WindowRect(game->handle()), c.area);
    const POINT p = game->SettingsMenuPoint();
    // The hot spot's left edge and its top + 25, on the screen: right under the hot spot.
    EXPECT_EQ(p.x, c.area.left + c.area.width() - 160);
    EXPECT_EQ(p.y, c.area.top + 25);
  }
  SetWorkArea(full);
  const POINT at_origin = game->SettingsMenuPoint();
  EXPECT_EQ(at_origin.x, full.width() - 160);
  EXPECT_EQ(at_origin.y, 25);
}

TEST_F(GameWindowTest, RefreshFromTheMenuOpenedUnderTheHotSpotReloadsThePage) {
  // With the taskbar on the left, the menu still opens under its hot spot.
  const gfx::Rect full = WorkArea();
  SetWorkArea({full.left + 100, full.top, full.right, full.bottom});
  ui::TFormMain* game = HandOff("/game/server_list_pc?uid=5");
  ASSERT_NE(game, nullptr);
  const std::string target = "/game/server_list_pc?uid=5";
  // The login browser's request and the game browser's.
  ASSERT_TRUE(WaitForRequests(target, 2));
  const int before = RequestsFor(*game_host_, target);

  MenuChooser chooser(L"刷新");
  ClickSettings(*game);
  const SeenMenu menu = chooser.Seen();
  ASSERT_TRUE(menu.found);
  EXPECT_EQ(menu.items, kMenuItems);
  ExpectUnderTheHotSpot(menu, *game);
  EXPECT_TRUE(WaitForRequests(target, before + 1)) << "the game page was not asked for again";
  EXPECT_TRUE(IsWindowVisible(game->handle()));
}

TEST_F(GameWindowTest, ClearCacheFromTheMenuSaysItIsDone) {
  ui::TFormMain* game = HandOff("/game/server_list_pc?uid=6");
  ASSERT_NE(game, nullptr);
  const std::string target = "/game/server_list_pc?uid=6";
  ASSERT_TRUE(WaitForRequests(target, 2));
  const std::wstring page = LocationOf(*game->browser);

  DialogAnswerer box(Widen(kApplicationTitle), IDOK);
  MenuChooser chooser(L"清理缓存");
  ClickSettings(*game);  // returns when the box has been answered and has closed
  const SeenMenu menu = chooser.Seen();
  ASSERT_TRUE(menu.found);
  EXPECT_EQ(menu.items, kMenuItems);
  ExpectUnderTheHotSpot(menu, *game);
  const auto seen = box.Answered();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].texts, std::vector<std::wstring>{L"缓存清除完毕！"});
  EXPECT_EQ(seen[0].buttons, std::vector<int>{IDOK});
  // The page is neither reloaded nor left.
  EXPECT_FALSE(WaitForRequests(target, 3, kQuietPeriodMs)) << "the page was asked for again";
  EXPECT_EQ(LocationOf(*game->browser), page);
}

}  // namespace
}  // namespace tarsel::test
