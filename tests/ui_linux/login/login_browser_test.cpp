// The login browser with the real engine: the login page in the login area (the demo site's page, its colours on
// the screen), no context menu, Ctrl+N claimed, no scroll bars and no text selection.
#include <gtk/gtk.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/layout/login_layout.h"
#include "platform_linux/glib_owners.h"
#include "support/linux/event_pump.h"
#include "support/linux/launcher_test.h"
#include "support/linux/test_desktop.h"
#include "support/temp_dir.h"

namespace tarsel::test {
namespace {

using layout::kLoginBrowser;

size_t VisiblePopups() {
  const GListOwner windows(gtk_window_list_toplevels());
  size_t count = 0;
  for (GList* w = windows.get(); w; w = w->next)
    count += gtk_window_get_window_type(GTK_WINDOW(w->data)) == GTK_WINDOW_POPUP &&
             gtk_widget_get_visible(GTK_WIDGET(w->data));
  return count;
}

int CountOf(const gfx::Image& shot, gfx::Rgb colour) {
  int n = 0;
  for (const uint32_t p : shot.pixels) n += gfx::ColorOf(p) == colour;
  return n;
}

class LoginBrowserTest : public LauncherTest {
 protected:
  gfx::Rect BrowserOnScreen() const {
    const gfx::Rect w = ScreenRectOf(login());
    return {w.left + kLoginBrowser.left, w.top + kLoginBrowser.top, w.left + kLoginBrowser.right,
            w.top + kLoginBrowser.bottom};
  }
  std::string Title() const {
    const char* title = webkit_web_view_get_title(login().browser->view());
    return title ? title : "";
  }
};

TEST_F(LoginBrowserTest, ShowsTheDemoLoginPageInTheLoginArea) {
  ServeLoginPage(ReadFileBytes(TARSEL_SOURCE_DIR "/demo/site/game/index.html"));
  StartAndWaitForShownLoginPage();
  ASSERT_EQ(site_.RequestsFor("/game/index.html").size(), 1u);
  EXPECT_EQ(site_.RequestsFor("/game/index.html")[0].method, "GET");
  // The page's background (#132617) fills the area around its form, and its button (#2f6b3a) shows.
  gfx::Image shot;
  EXPECT_TRUE(PumpUntil([&] {
    shot = TestDisplay().Capture(BrowserOnScreen());
    return CountOf(shot, {0x13, 0x26, 0x17}) > kLoginBrowser.width() * kLoginBrowser.height() / 3 &&
           CountOf(shot, {0x2f, 0x6b, 0x3a}) > 500;
  }));
  SaveScreenshot(TestDisplay().Capture(ScreenRectOf(login())), "login-demo-page");
}

TEST_F(LoginBrowserTest, HasNoContextMenuAndClaimsCtrlN) {
  // The page notes every key that reaches it in its title.
  ServeLoginPage(
      PlainPage("#132617", "<input id=\"field\" autofocus>") +
      "<script>addEventListener('keydown', e => { document.title += (e.ctrlKey ? 'ctrl+' : '') + e.key + '|'; "
      "});</script>");
  StartAndWaitForShownLoginPage();
  const gfx::Rect area = BrowserOnScreen();
  const int x = area.left + 30, y = area.top + 10;
  TestDisplay().Click(x, y, 3);
  // Ctrl+N reaches neither the engine nor the page; a plain key after it does, so by then Ctrl+N was handled too.
  // Keys go where the keyboard focus is: they are pressed once the page has it.
  TestDisplay().Click(x, y, 1);
  ASSERT_TRUE(PumpUntil([&] { return RunScript(login().browser->view(), "String(document.hasFocus())") == "true"; }))
      << "the page never had the keyboard focus";
  TestDisplay().PressKeys({"Control_L", "n"});
  TestDisplay().PressKeys({"a"});
  ASSERT_TRUE(PumpUntil([&] { return Title().find("|a|") != std::string::npos; })) << Title();
  EXPECT_EQ(Title().find("ctrl+n|"), std::string::npos) << Title();
  EXPECT_EQ(VisiblePopups(), 0u) << "a context menu opened";
  EXPECT_TRUE(GameWindows().empty());
}

TEST_F(LoginBrowserTest, AScriptErrorIsNeverShownAndThePagesScriptsGoOn) {
  ServeLoginPage(PlainPage("#132617") +
                 "<script>undefinedFunction();</script><script>null.property = 1;</script>"
                 "<script>document.title = 'went on';</script>");
  StartAndWaitForShownLoginPage();
  ASSERT_TRUE(PumpUntil([&] { return Title() == "went on"; }));
  // The login window and nothing else: no error dialog, no inspector.
  const GListOwner windows(gtk_window_list_toplevels());
  std::vector<GtkWindow*> shown;
  for (GList* w = windows.get(); w; w = w->next)
    if (gtk_widget_get_visible(GTK_WIDGET(w->data))) shown.push_back(GTK_WINDOW(w->data));
  EXPECT_EQ(shown, std::vector<GtkWindow*>{login().window()});
}

TEST_F(LoginBrowserTest, HasNoScrollBarsAndLetsNoTextBeSelected) {
  // A page far larger than the area, with words all over it; it says when a double click has reached it.
  std::string words;
  for (int i = 0; i < 400; ++i) words += "塔瑟尔 ";
  ServeLoginPage(
      "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><style>body { margin: 0; width: 2000px; "
      "height: 2000px; background: #132617; color: #e2c46f; font-size: 30px; }</style></head><body>" +
      words + "<script>addEventListener('dblclick', () => document.title = 'double');</script></body></html>");
  StartAndWaitForShownLoginPage();
  // The page cannot scroll, so it shows no scroll bars at any size.
  EXPECT_EQ(RunScript(login().browser->view(), "getComputedStyle(document.documentElement).overflow"), "hidden");
  // A double click on a word selects nothing.
  const gfx::Rect area = BrowserOnScreen();
  TestDisplay().Click(area.left + 40, area.top + 20);
  TestDisplay().Click(area.left + 40, area.top + 20);
  ASSERT_TRUE(PumpUntil([&] { return Title() == "double"; }));
  EXPECT_EQ(RunScript(login().browser->view(), "'[' + window.getSelection().toString() + ']'"), "[]");
}

}  // namespace
}  // namespace tarsel::test
