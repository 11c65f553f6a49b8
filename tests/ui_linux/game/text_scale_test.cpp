// The desktop's text scaling (what GNOME's Large Text changes: gtk-xft-dpi) with the real engine: the login browser
// keeps its page in 96-DPI CSS pixels, so the login form fits its fixed panel, also when the scaling changes while
// the launcher runs; the game browser follows the scaling, as a browser's pages do.
#include <gtk/gtk.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "game_test.h"
#include "support/linux/event_pump.h"
#include "support/linux/test_desktop.h"

namespace tarsel::test {
namespace {

class TextScaleTest : public GameWindowTest {
 protected:
  void SetUp() override {
    GameWindowTest::SetUp();
    g_object_get(gtk_settings_get_default(), "gtk-xft-dpi", &original_dpi_, nullptr);
  }
  void TearDown() override {
    g_object_set(gtk_settings_get_default(), "gtk-xft-dpi", original_dpi_, nullptr);
    GameWindowTest::TearDown();
  }
  static void SetTextScale(double scale) {
    g_object_set(gtk_settings_get_default(), "gtk-xft-dpi", static_cast<int>(std::lround(scale * 96 * 1024)), nullptr);
  }
  // The page's width in its own CSS pixels, once it is `expected` (or what it is when the wait ends).
  static int PageWidth(WebKitWebView* view, int expected) {
    int width = -1;
    PumpUntil([&] {
      width = std::stoi(RunScript(view, "String(innerWidth)"));
      return width == expected;
    });
    return width;
  }

  int original_dpi_ = -1;
};

TEST_F(TextScaleTest, TheLoginPageKeeps96DpiPixelsAndTheGamePageFollowsTheDesktopsTextScale) {
  SetTextScale(1.25);
  ui::TFormMain& game = HandOff();
  WebKitWebView* login_page = login().browser->view();
  const int game_width = ScreenRectOf(game).width();
  for (const double scale : {1.25, 1.5, 1.0, 1.25}) {
    SCOPED_TRACE("text scale " + std::to_string(scale));
    SetTextScale(scale);
    EXPECT_EQ(PageWidth(login_page, layout::kLoginBrowser.width()), layout::kLoginBrowser.width());
    const int scaled = static_cast<int>(game_width / scale);
    EXPECT_NEAR(PageWidth(game.browser->view(), scaled), scaled, 1);
  }
}

}  // namespace
}  // namespace tarsel::test
