#include "game_test.h"

#include "platform_linux/glib_owners.h"
#include "support/linux/event_pump.h"
#include "support/linux/test_desktop.h"

namespace tarsel::test {

void GameWindowTest::SetUp() {
  LauncherTest::SetUp();
  TestWorkArea().Change(ScreenArea());
}

void GameWindowTest::TearDown() {
  LauncherTest::TearDown();
  TestWorkArea().Change(ScreenArea());
}

ui::TFormMain& GameWindowTest::HandOff(const std::string& path, const SitePage& page) {
  site_.Serve(path, page);
  StartAndWaitForShownLoginPage();
  RunScript(login().browser->view(), "location.href = '" + path + "'");
  EXPECT_TRUE(PumpUntil([&] { return GameWindows().size() == 1; }));
  ui::TFormMain& game = *GameWindows().at(0);
  EXPECT_TRUE(WaitForLoad(game.browser->view()));
  // On the screen over the whole work area: the hot spots' places on the screen hold from then on.
  EXPECT_TRUE(PumpUntil([&] {
    return ShownOnTheScreen(game) && TestDisplay().Geometry(XWindowOf(game)) == ScreenArea();
  })) << "the game window is not on the screen over the work area";
  // The hidden login browser goes on to the same page; once it is there too, what the site is asked for comes
  // from the game window alone.
  EXPECT_TRUE(PumpUntil([&] { return login().browser->address() == site_.Url(path); }));
  EXPECT_TRUE(WaitForLoad(login().browser->view()));
  site_.ForgetRequests();
  return game;
}

layout::Point GameWindowTest::CentreOf(const ui::TFormMain& game, const ui::PictureControl& control) const {
  const gfx::Rect window = ScreenRectOf(game);
  const gfx::Rect& b = control.bounds();  // the title bar lies at the window's top-left corner
  return {window.left + (b.left + b.right) / 2, window.top + (b.top + b.bottom) / 2};
}

void GameWindowTest::ChooseSetting(ui::TFormMain& game, const std::string& caption) {
  const layout::Point spot = CentreOf(game, game.imgSetting);
  TestDisplay().Click(spot.x, spot.y);
  GtkWidget* menu = GTK_WIDGET(game.settings_menu());
  ASSERT_TRUE(PumpUntil([&] { return gtk_widget_get_mapped(menu); }));
  const GListOwner items(gtk_container_get_children(GTK_CONTAINER(menu)));
  for (GList* item = items.get(); item; item = item->next) {
    GtkWidget* widget = GTK_WIDGET(item->data);
    if (caption != gtk_menu_item_get_label(GTK_MENU_ITEM(widget))) continue;
    int x = 0, y = 0;
    gdk_window_get_origin(gtk_widget_get_window(widget), &x, &y);
    GtkAllocation at;
    gtk_widget_get_allocation(widget, &at);
    TestDisplay().MovePointer(x + at.x + at.width / 2, y + at.y + at.height / 2);
    // The menu selects the item under the pointer before a click on it counts.
    ASSERT_TRUE(PumpUntil([&] { return gtk_menu_shell_get_selected_item(GTK_MENU_SHELL(menu)) == widget; }));
    TestDisplay().PressButton(1);
    TestDisplay().ReleaseButton(1);
    return;
  }
  FAIL() << "no menu item " << caption;
}

}  // namespace tarsel::test
