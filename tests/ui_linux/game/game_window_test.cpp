// The game window on a real X server: its place on the work area, its painted title bar and foot, its hot spots and
// the settings menu's place, minimise and maximise.
#include <gtest/gtest.h>

#include <string>

#include "core/graphics/png_decoder.h"
#include "game_test.h"
#include "platform_linux/glib_owners.h"
#include "support/linux/event_pump.h"
#include "support/linux/test_desktop.h"
#include "support/temp_dir.h"

namespace tarsel::test {
namespace {

gfx::Image Picture(const std::string& name) {
  const std::string bytes = ReadFileBytes(TARSEL_SOURCE_DIR "/assets/skins/" + name + ".png");
  return gfx::DecodePng(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

// What the title bar shows at width W, made from the three pictures as the window's layout asks: the left end's
// 317 columns, the right end's 181, and between them the middle picture stretched, each column taking the
// picture's column under its centre. The pictures are opaque.
gfx::Rgb TitleBarPixel(int x, int y, int width) {
  static const gfx::Image left = Picture("title_left"), middle = Picture("title_middle"),
                          right = Picture("title_right");
  if (x >= width - 181) return gfx::ColorOf(right.at(x - (width - 181), y));
  if (x < 317) return gfx::ColorOf(left.at(x, y));
  const int stretched = width - 317 - 181;
  return gfx::ColorOf(middle.at(static_cast<int>((2 * (x - 317) + 1) * int64_t{213} / (2 * stretched)), y));
}

// The foot strip's top rows, stretched over the window's width in the same way.
gfx::Rgb FootPixel(int x, int y, int width) {
  static const gfx::Image foot = Picture("foot");
  return gfx::ColorOf(foot.at(static_cast<int>((2 * x + 1) * int64_t{712} / (2 * width)), y));
}

::testing::AssertionResult ShowsTitleBarAndFoot(const ui::TFormMain& game) {
  const gfx::Rect window = ScreenRectOf(game);
  const gfx::Image shot = TestDisplay().Capture(window);
  const int width = window.width(), height = window.height();
  int wrong = 0;
  std::string first;
  const auto check = [&](int x, int y, gfx::Rgb want) {
    if (gfx::ColorOf(shot.at(x, y)) == want || ++wrong > 1) return;
    first = "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
  };
  for (int y = 0; y < 26; ++y)
    for (int x = 0; x < width; ++x) check(x, y, TitleBarPixel(x, y, width));
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < width; ++x) check(x, height - 4 + y, FootPixel(x, y, width));
  if (wrong == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << wrong << " pixels differ at width " << width << ", first at " << first;
}

TEST_F(GameWindowTest, FillsTheWorkAreaWithItsOwnTaskbarEntry) {
  ui::TFormMain& game = HandOff();
  const XWindow window = XWindowOf(game);
  EXPECT_TRUE(PumpUntil([&] { return TestDisplay().Geometry(window) == ScreenArea(); }));
  EXPECT_FALSE(gtk_window_get_decorated(game.window()));
  EXPECT_EQ(TestDisplay().TextProperty(window, "_NET_WM_NAME"), "Tarsel登录器");
  EXPECT_TRUE(TestDisplay().NumberProperty(window, "WM_TRANSIENT_FOR", "WINDOW").empty()) << "owned by no window";
  EXPECT_FALSE(TestDisplay().NumberProperty(window, "_NET_WM_ICON").empty());
  EXPECT_EQ(game.color(), (gfx::Rgb{149, 131, 78}));
  // The browser lies at 0, 25 and leaves 4 rows below it.
  GtkAllocation browser;
  gtk_widget_get_allocation(game.browser->widget(), &browser);
  const gfx::Rect screen = ScreenArea();
  EXPECT_EQ((gfx::Rect{browser.x, browser.y, browser.x + browser.width, browser.y + browser.height}),
            (gfx::Rect{0, 25, screen.width(), screen.height() - 4}));
}

TEST_F(GameWindowTest, FollowsTheWorkAreaWhenItChangesAndReturnsToItWhenMovedOff) {
  ui::TFormMain& game = HandOff();
  const XWindow window = XWindowOf(game);
  const gfx::Rect screen = ScreenArea();
  // A panel appears at the top and another at the bottom.
  const gfx::Rect smaller{0, 30, screen.width(), screen.height() - 40};
  TestWorkArea().Change(smaller);
  EXPECT_TRUE(PumpUntil([&] { return TestDisplay().Geometry(window) == smaller; }))
      << "at " << TestDisplay().Geometry(window).top;
  // Something moves and sizes the window elsewhere: it goes back to the work area.
  TestDisplay().MoveResize(window, {50, 60, 650, 560});
  EXPECT_TRUE(PumpUntil([&] { return TestDisplay().Geometry(window) == smaller; }));
  EXPECT_TRUE(game.visible());
}

TEST_F(GameWindowTest, TitleBarAndFootShowTheComposedPicturesAtEveryWidth) {
  ui::TFormMain& game = HandOff();
  const gfx::Rect screen = ScreenArea();
  for (const gfx::Rect area : {screen, gfx::Rect{100, 40, 1000, 640}, gfx::Rect{0, 0, 640, 480}}) {
    SCOPED_TRACE("width " + std::to_string(area.width()));
    TestWorkArea().Change(area);
    ASSERT_TRUE(PumpUntil([&] { return TestDisplay().Geometry(XWindowOf(game)) == area; }));
    ::testing::AssertionResult shown = ::testing::AssertionFailure();
    PumpUntil([&] { return static_cast<bool>(shown = ShowsTitleBarAndFoot(game)); });
    EXPECT_TRUE(shown);
  }
  SaveScreenshot(TestDisplay().Capture(ScreenArea()), "game-window-640");
}

// The hot spots' places at the window's width W, measured from the title bar's right edge, and what a click in each
// does.
TEST_F(GameWindowTest, HotSpotsLieOverThePaintedButtonsWithAHandCursor) {
  ui::TFormMain& game = HandOff();
  const gfx::Rect window = ScreenRectOf(game);
  const int w = window.width();
  struct Spot {
    const char* name;
    const ui::PictureControl& control;
    gfx::Rect expected;
  };
  const Spot spots[] = {{"settings", game.imgSetting, {w - 160, 0, w - 117, 18}},
                        {"minimise", game.imgMin, {w - 73, 0, w - 49, 26}},
                        {"maximise", game.imgMax, {w - 46, 0, w - 22, 26}},
                        {"close", game.imgClose, {w - 23, 0, w, 26}}};
  GdkWindow* title = gtk_widget_get_window(game.pnlTitle.widget());
  for (const Spot& s : spots) {
    SCOPED_TRACE(s.name);
    EXPECT_EQ(s.control.bounds(), s.expected);
    // The pointer over the spot's corners shows the hand; just outside them it does not.
    for (const auto& [x, y] :
         {std::pair{s.expected.left, s.expected.top}, {s.expected.right - 1, s.expected.bottom - 1}}) {
      TestDisplay().MovePointer(window.left + x, window.top + y);
      EXPECT_TRUE(PumpUntil([&] { return gdk_window_get_cursor(title) != nullptr; })) << x << ", " << y;
    }
  }
  TestDisplay().MovePointer(window.left + w - 200, window.top + 10);
  EXPECT_TRUE(PumpUntil([&] { return gdk_window_get_cursor(title) == nullptr; }));
}

TEST_F(GameWindowTest, SettingsMenuOpensAtTheHotSpotsLeftEdgeAndTopPlus25) {
  ui::TFormMain& game = HandOff();
  const gfx::Rect screen = ScreenArea();
  // With the work area starting at the screen's origin and away from it.
  for (const gfx::Rect area : {screen, gfx::Rect{120, 50, screen.width(), screen.height()}}) {
    SCOPED_TRACE("work area at " + std::to_string(area.left) + ", " + std::to_string(area.top));
    TestWorkArea().Change(area);
    ASSERT_TRUE(PumpUntil([&] { return TestDisplay().Geometry(XWindowOf(game)) == area; }));
    const layout::Point expected{area.left + area.width() - 160, area.top + 25};
    EXPECT_EQ(game.SettingsMenuPoint(), expected);
    const layout::Point spot = CentreOf(game, game.imgSetting);
    TestDisplay().Click(spot.x, spot.y);
    GtkWidget* menu = GTK_WIDGET(game.settings_menu());
    ASSERT_TRUE(PumpUntil([&] { return gtk_widget_get_mapped(menu); }));
    GdkWindow* popup = gtk_widget_get_window(gtk_widget_get_toplevel(menu));
    layout::Point at;
    EXPECT_TRUE(PumpUntil([&] {
      gdk_window_get_origin(popup, &at.x, &at.y);
      return at == expected;
    })) << "menu at "
        << at.x << ", " << at.y;
    // Both items, as their captions stand.
    const GListOwner items(gtk_container_get_children(GTK_CONTAINER(menu)));
    ASSERT_EQ(g_list_length(items.get()), 2u);
    EXPECT_STREQ(gtk_menu_item_get_label(GTK_MENU_ITEM(items.get()->data)), "刷新");
    EXPECT_STREQ(gtk_menu_item_get_label(GTK_MENU_ITEM(items.get()->next->data)), "清理缓存");
    gtk_menu_popdown(GTK_MENU(menu));
    ASSERT_TRUE(PumpUntil([&] { return !gtk_widget_get_mapped(menu); }));
  }
  // A click just left of the hot spot opens nothing. The maximise click after it is seen by the window manager's
  // side, so by then the first one has been handled too.
  RootMessageWatch watch(TestDisplay());
  const gfx::Rect window = ScreenRectOf(game);
  TestDisplay().Click(window.left + game.imgSetting.bounds().left - 2, window.top + 5);
  const layout::Point max = CentreOf(game, game.imgMax);
  TestDisplay().Click(max.x, max.y);
  EXPECT_TRUE(PumpUntil([&] { return watch.WaitFor("_NET_WM_STATE", XWindowOf(game), 1, {}); }));
  EXPECT_FALSE(gtk_widget_get_mapped(GTK_WIDGET(game.settings_menu())));
}

TEST_F(GameWindowTest, MinimiseAsksTheWindowManagerToIconifyAndMaximiseChangesNothingVisible) {
  ui::TFormMain& game = HandOff();
  const XWindow window = XWindowOf(game);
  const gfx::Rect before = TestDisplay().Geometry(window);
  RootMessageWatch watch(TestDisplay());
  const layout::Point max = CentreOf(game, game.imgMax);
  TestDisplay().Click(max.x, max.y);
  EXPECT_TRUE(PumpUntil([&] { return watch.WaitFor("_NET_WM_STATE", window, 1 /* add */, {}); }));
  EXPECT_EQ(TestDisplay().Geometry(window), before);
  const layout::Point min = CentreOf(game, game.imgMin);
  TestDisplay().Click(min.x, min.y);
  EXPECT_TRUE(PumpUntil([&] { return watch.WaitFor("WM_CHANGE_STATE", window, 3 /* IconicState */, {}); }));
  EXPECT_FALSE(QuitRequested());
}

}  // namespace
}  // namespace tarsel::test
