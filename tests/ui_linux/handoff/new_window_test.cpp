// New windows without the marker: the one the player clicked for opens in the desktop's default browser (here a
// browser of the test's own, set up as GIO's default handler for http, which notes every address it is given);
// one a script opens on its own is dropped. Neither opens a window of the launcher's.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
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

std::filesystem::path OpenedLog() { return std::filesystem::path(TestHome()) / "desktop-browser-opened.txt"; }

// The desktop's default browser for http and https: a desktop entry whose program appends the address to a file.
// The home folder's name holds a blank, so the program's path is quoted.
void InstallRecordingBrowser() {
  const std::filesystem::path home(TestHome());
  const std::filesystem::path program = home / "desktop-browser.sh";
  WriteFileBytes(program, "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + OpenedLog().string() + "'\n");
  std::filesystem::permissions(program, std::filesystem::perms::owner_all);
  std::filesystem::create_directories(home / ".local/share/applications");
  WriteFileBytes(home / ".local/share/applications/tarsel-test-browser.desktop",
                 "[Desktop Entry]\nType=Application\nName=Test browser\nExec=\"" + program.string() +
                     "\" %u\nMimeType=x-scheme-handler/http;x-scheme-handler/https;\nNoDisplay=true\n");
  WriteFileBytes(home / ".config/mimeapps.list",
                 "[Default Applications]\nx-scheme-handler/http=tarsel-test-browser.desktop\n"
                 "x-scheme-handler/https=tarsel-test-browser.desktop\n");
}

std::vector<std::string> OpenedInDesktopBrowser() {
  std::vector<std::string> lines;
  std::ifstream in(OpenedLog());
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

size_t ProgramWindows() {
  const GListOwner windows(gtk_window_list_toplevels());
  size_t count = 0;
  for (GList* w = windows.get(); w; w = w->next) count += gtk_widget_get_visible(GTK_WIDGET(w->data)) ? 1 : 0;
  return count;
}

class NewWindowTest : public LauncherTest {
 protected:
  static void SetUpTestSuite() { InstallRecordingBrowser(); }
  void SetUp() override {
    LauncherTest::SetUp();
    std::filesystem::remove(OpenedLog());
    for (const char* path : {"/register.html", "/popup.html", "/help.html"})
      site_.Serve(path, SitePage::Html(PlainPage("#ffffff")));
  }
  void ClickInTheLoginArea() {
    const gfx::Rect window = ScreenRectOf(login());
    const gfx::Rect& area = layout::kLoginBrowser;
    TestDisplay().Click(window.left + (area.left + area.right) / 2, window.top + (area.top + area.bottom) / 2);
  }
};

constexpr char kFilling[] =
    "<style>html, body { margin: 0; height: 100%; } a, button { display: block; width: 100%; height: 100%; }"
    "</style>";

TEST_F(NewWindowTest, ALinkThePlayerClicksForANewWindowOpensInTheDesktopsBrowser) {
  ServeLoginPage(std::string(kFilling) + "<a target=\"_blank\" href=\"/register.html?from=login\">注册</a>");
  StartAndWaitForShownLoginPage();
  const size_t windows = ProgramWindows();
  ClickInTheLoginArea();
  ASSERT_TRUE(PumpUntil([&] { return !OpenedInDesktopBrowser().empty(); }));
  EXPECT_EQ(OpenedInDesktopBrowser(), std::vector<std::string>{site_.Url("/register.html?from=login")});
  EXPECT_TRUE(GameWindows().empty());
  EXPECT_EQ(ProgramWindows(), windows);
  EXPECT_TRUE(login().visible());
  EXPECT_EQ(login().browser->address(), site_.Url("/game/index.html"));
  EXPECT_TRUE(site_.RequestsFor("/register.html").empty()) << "the launcher itself fetched nothing";
}

TEST_F(NewWindowTest, AWindowAScriptOpensWhenThePlayerClicksOpensInTheDesktopsBrowser) {
  ServeLoginPage(std::string(kFilling) + "<button onclick=\"window.open('/help.html')\">帮助</button>");
  StartAndWaitForShownLoginPage();
  ClickInTheLoginArea();
  ASSERT_TRUE(PumpUntil([&] { return !OpenedInDesktopBrowser().empty(); }));
  EXPECT_EQ(OpenedInDesktopBrowser(), std::vector<std::string>{site_.Url("/help.html")});
  EXPECT_TRUE(GameWindows().empty());
}

TEST_F(NewWindowTest, AWindowAScriptOpensOnItsOwnReachesNothing) {
  // The page opens two windows by itself; then it says so in its title, so the test knows both calls were made.
  ServeLoginPage(
      "<script>addEventListener('load', () => setTimeout(() => { window.open('/popup.html'); "
      "window.open('/popup.html?again'); document.title = 'opened'; }, 100));</script>");
  StartAndWaitForShownLoginPage();
  const size_t windows = ProgramWindows();
  ASSERT_TRUE(PumpUntil([&] {
    const char* title = webkit_web_view_get_title(login().browser->view());
    return title && std::string(title) == "opened";
  }));
  // A window the player did ask for comes after them; once it has reached the desktop's browser, the two before it
  // would have too.
  RunScript(login().browser->view(), "window.open('/help.html?asked')");
  ASSERT_TRUE(PumpUntil([&] { return !OpenedInDesktopBrowser().empty(); }));
  EXPECT_EQ(OpenedInDesktopBrowser(), std::vector<std::string>{site_.Url("/help.html?asked")});
  EXPECT_EQ(ProgramWindows(), windows);
  EXPECT_TRUE(GameWindows().empty());
  EXPECT_TRUE(site_.RequestsFor("/popup.html").empty());
}

}  // namespace
}  // namespace tarsel::test
