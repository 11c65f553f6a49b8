// Real navigations: the engine fires BeforeNavigate2 inside Navigate, before it asks the network, so the
// host's handler sees each address as given and can stop the request. A loopback server proves what the
// engine really asked for.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "browser_fixture.h"
#include "loopback_listener.h"

namespace tarsel::test {
namespace {

using NavigationTest = BrowserTest;

// Long enough to outgrow every fixed buffer an address might meet on its way (INTERNET_MAX_URL_LENGTH is
// 2084 characters).
const std::wstring kLongQuery(5000, L'q');

TEST_F(NavigationTest, EachNavigateDeliversItsAddressExactly) {
  LoopbackListener server;
  std::vector<std::wstring> seen;
  auto browser = MakeBrowser(OnBeforeNavigate2([&](const std::wstring& url, bool& cancel) {
    seen.push_back(url);
    cancel = true;  // no request: only the event is of interest here
  }));
  const std::wstring origin = server.Origin();
  const std::wstring addresses[] = {
      origin + L"/game/index.html",
      origin + L"/game/server_list_pc?uid=42&sign=a%2Bb%3D&empty=&flag#top",
      origin + L"/sel/SERVER_LIST_PC/list?server_list_pc=1",
      origin + L"/%E6%B8%B8%E6%88%8F/server_list_pc?name=%E7%99%BB%E5%BD%95",
      origin + L"/\u6e38\u620f/server_list_pc?\u540d\u5b57=\u767b\u5f55\u5668",
      origin + L"/long?" + kLongQuery,
  };
  for (const auto& address : addresses) {
    SCOPED_TRACE(testing::PrintToString(address.substr(0, 120)));
    seen.clear();
    browser->Navigate(address);
    ASSERT_EQ(seen.size(), 1u);  // fired before Navigate returned
    EXPECT_EQ(seen[0], address);
  }
}

TEST_F(NavigationTest, CancelFromTheHandlerStopsTheRequestAndLeavingItLetsItGo) {
  LoopbackListener server;
  int cancelled_events = 0;
  auto cancelling = MakeBrowser(OnBeforeNavigate2([&](const std::wstring&, bool& cancel) {
    ++cancelled_events;
    cancel = true;
  }));
  int allowed_events = 0;
  auto allowing = MakeBrowser(OnBeforeNavigate2([&](const std::wstring&, bool&) { ++allowed_events; }),
                              ui::kGameBrowserHostFlags, RECT{0, 0, 200, 100});

  cancelling->Navigate(server.Origin() + L"/cancelled");
  allowing->Navigate(server.Origin() + L"/allowed");
  EXPECT_EQ(cancelled_events, 1);
  EXPECT_EQ(allowed_events, 1);
  // The cancelled request would have gone out first, beside the allowed one; give it time to show up.
  ASSERT_TRUE(PumpUntil([&] { return server.Received("/allowed"); }, 10000));
  PumpUntil([] { return false; }, 300);
  EXPECT_FALSE(server.Received("/cancelled"));
}

// The hand-off pattern: inside one browser's event, another browser is made and navigated, whose own
// event runs nested; both handlers see their own address.
TEST_F(NavigationTest, AHandlerMayCreateAndNavigateAnotherBrowser) {
  LoopbackListener server;
  const std::wstring target = server.Origin() + L"/game/server_list_pc?id=7";
  std::unique_ptr<ui::EmbeddedBrowser> game;
  std::vector<std::wstring> game_seen;
  std::vector<std::wstring> login_seen;
  auto login = MakeBrowser(OnBeforeNavigate2([&](const std::wstring& url, bool& cancel) {
    login_seen.push_back(url);
    if (url.find(L"server_list_pc") == std::wstring::npos) return;
    game = MakeBrowser(OnBeforeNavigate2([&](const std::wstring& game_url, bool& game_cancel) {
                         game_seen.push_back(game_url);
                         game_cancel = true;
                       }),
                       ui::kGameBrowserHostFlags, RECT{0, 25, 706, 540});
    game->Navigate(url);
    cancel = true;
  }));

  login->Navigate(server.Origin() + L"/game/index.html?step=1");
  EXPECT_EQ(game, nullptr);
  // With the first page still loading, the engine here raises the next event from its message queue.
  login->Navigate(target);
  ASSERT_TRUE(PumpUntil([&] { return game != nullptr; }, 10000));
  EXPECT_EQ(login_seen, (std::vector<std::wstring>{server.Origin() + L"/game/index.html?step=1", target}));
  EXPECT_EQ(game_seen, std::vector<std::wstring>{target});
}

TEST_F(NavigationTest, EventsReachOnlyTheBrowserThatNavigates) {
  std::vector<std::wstring> first_seen;
  std::vector<std::wstring> second_seen;
  auto first = MakeBrowser(OnBeforeNavigate2([&](const std::wstring& url, bool& cancel) {
    first_seen.push_back(url);
    cancel = true;
  }));
  auto second = MakeBrowser(OnBeforeNavigate2([&](const std::wstring& url, bool& cancel) {
    second_seen.push_back(url);
    cancel = true;
  }));
  second->Navigate(L"http://127.0.0.1:9/second");
  first->Navigate(L"http://127.0.0.1:9/first");
  EXPECT_EQ(first_seen, std::vector<std::wstring>{L"http://127.0.0.1:9/first"});
  EXPECT_EQ(second_seen, std::vector<std::wstring>{L"http://127.0.0.1:9/second"});
}

// The engine here never has a document to reload, so this also proves the fallback: the page is asked for
// again.
TEST_F(NavigationTest, RefreshAfterANavigateAsksForThePageAgain) {
  LoopbackListener server;
  auto browser = MakeBrowser();
  browser->Navigate(server.Origin() + L"/game/server_list_pc?zone=1");
  ASSERT_TRUE(PumpUntil([&] { return server.Targets().size() == 1; }, 10000));
  EXPECT_NO_THROW(browser->Refresh());
  ASSERT_TRUE(PumpUntil([&] { return server.Targets().size() == 2; }, 10000));
  EXPECT_EQ(server.Targets(), (std::vector<std::string>(2, "/game/server_list_pc?zone=1")));
}

}  // namespace
}  // namespace tarsel::test
