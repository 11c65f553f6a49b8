// The hand-off with the real engine: every way a page can move on to an address with the marker, and what the
// launcher does for each (game windows, their addresses, what the game site was asked for, the login window).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/layout/login_layout.h"
#include "support/case_name.h"
#include "support/linux/event_pump.h"
#include "support/linux/launcher_test.h"
#include "support/linux/test_desktop.h"

namespace tarsel::test {
namespace {

constexpr char kLoginPath[] = "/game/index.html";

// A login page whose body carries `body`: it fills the login area, so a click anywhere in the area lands on a link
// that fills it too.
std::string LoginPage(const std::string& body) {
  return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><style>html, body { margin: 0; height: 100%; "
         "background: #132617; } a, button { display: block; width: 100%; height: 100%; }</style></head><body>" +
         body + "</body></html>";
}

struct HandOffCase {
  const char* what;
  std::string login_body;
  // What happens once the login page shows: a script run in it, or a click in the middle of the login area.
  std::string script;
  bool click = false;
  // The address the page moves on to, whether the launcher hands off for it, and whether the login browser (or a
  // frame in it) goes there itself: a navigation does, a new window does not.
  std::string target;
  bool hands_off = true;
  bool login_follows = true;
  // Further pages of the site, by path.
  std::vector<std::pair<std::string, SitePage>> pages;
};

void PrintTo(const HandOffCase& c, std::ostream* out) { *out << c.what; }

const HandOffCase kCases[] = {
    {"a form POST answered 302 with the marker address",
     "<form method=\"post\" action=\"/login\"><input name=\"account\" value=\"traveller\"></form>",
     "document.forms[0].submit()",
     false,
     "/game/server_list_pc.html?via=post",
     true,
     true,
     {{"/login", SitePage::Redirect(302, "/game/server_list_pc.html?via=post")}}},
    {"a script navigation", "", "location.href = '/game/server_list_pc.html?via=script'", false,
     "/game/server_list_pc.html?via=script"},
    {"an iframe", "",
     "document.body.insertAdjacentHTML('beforeend', '<iframe src=\"/game/server_list_pc.html?via=frame\"></iframe>')",
     false, "/game/server_list_pc.html?via=frame"},
    {"a target=_blank link the player clicks",
     "<a target=\"_blank\" href=\"/game/server_list_pc.html?via=link\">enter</a>", "", true,
     "/game/server_list_pc.html?via=link", true, false},
    {"window.open from a script the player ran", "", "window.open('/game/server_list_pc.html?via=open')", false,
     "/game/server_list_pc.html?via=open", true, false},
    {"window.open by the page on its own, after it has loaded",
     "<script>addEventListener('load', () => setTimeout(() => { window.open('/game/server_list_pc.html?via=own'); "
     "document.title = 'tried'; }, 300));</script>",
     "", false, "/game/server_list_pc.html?via=own", false, false},
    {"the marker only in the query", "", "location.href = '/game/next.html?to=server_list_pc'", false,
     "/game/next.html?to=server_list_pc"},
    {"the marker in capitals", "", "location.href = '/game/SERVER_LIST_PC.html'", false, "/game/SERVER_LIST_PC.html",
     false},
    {"a page without the marker", "", "location.href = '/game/news.html'", false, "/game/news.html", false},
};

class HandOffTest : public LauncherTest, public ::testing::WithParamInterface<HandOffCase> {};

TEST_P(HandOffTest, OpensOneGameWindowOnTheMarkerAddressOnlyAndTheLoginBrowserGoesOnWhereItWasSent) {
  const HandOffCase& c = GetParam();
  const std::string target_path = c.target.substr(0, c.target.find('?'));
  ServeLoginPage(LoginPage(c.login_body));
  site_.Serve(target_path, SitePage::Html(PlainPage("#95834e")));
  for (const auto& [path, page] : c.pages) site_.Serve(path, page);
  StartAndWaitForShownLoginPage();
  const std::string login_address = site_.Url(kLoginPath);
  ASSERT_EQ(login().browser->address(), login_address);

  if (c.click) {
    const gfx::Rect window = ScreenRectOf(login());
    const gfx::Rect& area = layout::kLoginBrowser;
    TestDisplay().Click(window.left + (area.left + area.right) / 2, window.top + (area.top + area.bottom) / 2);
  }
  if (!c.script.empty()) RunScript(login().browser->view(), c.script);

  if (c.hands_off) {
    ASSERT_TRUE(PumpUntil([&] { return GameWindows().size() == 1; })) << "game windows: " << GameWindows().size();
    ui::TFormMain& game = *GameWindows().front();
    EXPECT_TRUE(WaitForLoad(game.browser->view()));
    EXPECT_EQ(game.browser->address(), site_.Url(c.target));
    EXPECT_TRUE(game.visible());
    EXPECT_EQ(game.caption(), "Tarsel登录器");
    EXPECT_FALSE(login().visible());
    // The game window fetched it once, as a navigation of its own, with no page before it; the hidden login
    // browser (or its frame) fetched it too when it was sent there.
    ASSERT_TRUE(site_.WaitForRequests(target_path, c.login_follows ? 2 : 1, std::chrono::seconds(10)));
    const auto fetched = site_.RequestsFor(target_path);
    ASSERT_EQ(fetched.size(), c.login_follows ? 2u : 1u);
    size_t without_referer = 0;
    for (const SiteRequest& request : fetched) {
      EXPECT_EQ(request.method, "GET");
      EXPECT_EQ(request.target, c.target);
      without_referer += request.Header("Referer").empty();
    }
    EXPECT_GE(without_referer, 1u);
    if (c.login_follows && c.what != std::string("an iframe")) {
      EXPECT_TRUE(PumpUntil([&] { return login().browser->address() == site_.Url(c.target); }));
    } else {
      EXPECT_EQ(login().browser->address(), login_address);
    }
  } else if (c.login_follows) {
    // The login browser goes there itself, and nothing else happens.
    ASSERT_TRUE(PumpUntil([&] { return login().browser->address() == site_.Url(c.target); }));
    EXPECT_TRUE(WaitForLoad(login().browser->view()));
    EXPECT_TRUE(GameWindows().empty());
    EXPECT_TRUE(login().visible());
    const auto fetched = site_.RequestsFor(target_path);
    ASSERT_EQ(fetched.size(), 1u);
    EXPECT_EQ(fetched[0].Header("Referer"), login_address) << "fetched by the login browser";
  } else {
    // Dropped: once the page has made its request, nothing has opened and nothing was fetched.
    ASSERT_TRUE(PumpUntil([&] {
      const char* title = webkit_web_view_get_title(login().browser->view());
      return title && std::string(title) == "tried";
    }));
    EXPECT_TRUE(GameWindows().empty());
    EXPECT_TRUE(login().visible());
    EXPECT_TRUE(site_.RequestsFor(target_path).empty());
  }
  EXPECT_FALSE(QuitRequested());
}

INSTANTIATE_TEST_SUITE_P(EveryWayAPageMovesOn, HandOffTest, ::testing::ValuesIn(kCases), CaseName<HandOffCase>);

TEST_F(LauncherTest, EveryLaterMarkerNavigationOfTheHiddenLoginBrowserOpensOneMoreGameWindow) {
  site_.Serve("/game/server_list_pc.html", SitePage::Html(PlainPage("#95834e")));
  StartAndWaitForShownLoginPage();
  RunScript(login().browser->view(), "location.href = '/game/server_list_pc.html?n=1'");
  ASSERT_TRUE(PumpUntil([&] { return GameWindows().size() == 1; }));
  // The hidden login browser went on to the page; from there the next request hands off again.
  ASSERT_TRUE(PumpUntil([&] { return login().browser->address() == site_.Url("/game/server_list_pc.html?n=1"); }));
  ASSERT_TRUE(WaitForLoad(login().browser->view()));
  RunScript(login().browser->view(), "window.open('/game/server_list_pc.html?n=2')");
  ASSERT_TRUE(PumpUntil([&] { return GameWindows().size() == 2; }));
  for (ui::TFormMain* game : GameWindows()) EXPECT_TRUE(game->visible());
  EXPECT_EQ(GameWindows()[0]->browser->address(), site_.Url("/game/server_list_pc.html?n=1"));
  EXPECT_EQ(GameWindows()[1]->browser->address(), site_.Url("/game/server_list_pc.html?n=2"));
  EXPECT_FALSE(login().visible());
}

}  // namespace
}  // namespace tarsel::test
