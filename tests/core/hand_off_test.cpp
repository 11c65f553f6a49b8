#include "core/browser/hand_off.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/browser/page_doors.h"
#include "core/browser/web_address.h"

namespace tarsel {
namespace {

// The game site as an operator names it: the default port, and a second host with a port of its own.
const std::vector<HostPort> kGameSite = {{"game.example", 80}, {"lists.example", 8080}, {"[::1]", 8000}};

TEST(HandOff, TheMarkerOnTheGameSiteOnly) {
  struct Case {
    const char* url;
    bool hands_off;
  };
  const Case cases[] = {
      {"http://game.example/game/server_list_pc.html", true},
      {"http://game.example/server_list_pc", true},
      {"http://game.example/list?next=server_list_pc", true},  // the query counts
      {"http://game.example:80/server_list_pc", true},         // the scheme's port, written out
      {"http://game.example:/server_list_pc", true},           // an empty port is the scheme's
      {"HTTP://Game.EXAMPLE/server_list_pc", true},            // scheme and host have no case
      {"http://player:secret@game.example/server_list_pc", true},
      {"http://lists.example:8080/server_list_pc", true},
      {"http://[::1]:8000/server_list_pc", true},
      {"http://game.example/SERVER_LIST_PC.html", false},  // the marker has case
      {"http://game.example/server_list_p", false},
      {"http://game.example/a#server_list_pc", false},  // the fragment is never sent to the site
      {"http://game.example.evil.example/server_list_pc", false},
      {"http://evil.example/server_list_pc.html?game.example", false},
      {"http://game.example@evil.example/server_list_pc", false},  // user-info is not the host
      {"http://game.example:80@evil.example/server_list_pc", false},
      {"http://evil.example\\@game.example/server_list_pc", false},  // a browser's host ends at "\"
      {"http://evil.example#@game.example/server_list_pc", false},
      {"http://game.example:8080/server_list_pc", false},  // another port is another site
      {"https://game.example/server_list_pc", false},      // port 443, not named
      {"http://lists.example/server_list_pc", false},      // named with 8080 only
      {"http://[::2]:8000/server_list_pc", false},
      {"http://[::1]/server_list_pc", false},
      {"http://server_list_pc.example/", false},
      {"ftp://game.example/server_list_pc", false},
      {"file://game.example/server_list_pc", false},
      {"data:text/html,<a href=http://game.example/>server_list_pc</a>", false},
      {"javascript:'http://game.example/server_list_pc'", false},
      {"about:blank#http://game.example/server_list_pc", false},
      {"about:server_list_pc", false},
      {"//game.example/server_list_pc", false},  // relative: the browser resolves it first
      {"http://game%2eexample/server_list_pc", false},
      {"http://game.example%00.evil/server_list_pc", false},
      {"http://ga me.example/server_list_pc", false},
      {"http://game.example:99999/server_list_pc", false},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsHandOffAddress(c.url, kGameSite), c.hands_off) << c.url;
}

TEST(HandOff, NoAllowedHostNoHandOff) {
  EXPECT_FALSE(IsHandOffAddress("http://game.example/server_list_pc", {}));
}

TEST(HandOff, NewWindowsOpenOnlyForThePlayerAndOnlyForTheWeb) {
  struct Case {
    const char* url;
    bool requested_by_player;
    NewWindowAction login_page;
    NewWindowAction game_page;
  };
  using A = NewWindowAction;
  const Case cases[] = {
      {"http://game.example/server_list_pc.html", true, A::kHandOff, A::kOpenInDesktopBrowser},
      {"http://game.example/server_list_pc.html", false, A::kDrop, A::kDrop},
      {"http://evil.example/server_list_pc.html", true, A::kOpenInDesktopBrowser, A::kOpenInDesktopBrowser},
      {"http://evil.example/server_list_pc.html", false, A::kDrop, A::kDrop},
      {"http://game.example/register.html", true, A::kOpenInDesktopBrowser, A::kOpenInDesktopBrowser},
      {"https://pay.example/top-up", true, A::kOpenInDesktopBrowser, A::kOpenInDesktopBrowser},
      {"http://ads.example/popup.html", false, A::kDrop, A::kDrop},
      {"smb://share.example/x.desktop", true, A::kDrop, A::kDrop},
      {"file:///etc/passwd", true, A::kDrop, A::kDrop},
      {"data:text/html,server_list_pc", true, A::kDrop, A::kDrop},
      {"javascript:alert(1)", true, A::kDrop, A::kDrop},
      {"about:blank", true, A::kDrop, A::kDrop},
      {"mailto:someone@example.org", true, A::kDrop, A::kDrop},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DecideNewWindow(c.url, c.requested_by_player, kGameSite), c.login_page) << c.url;
    EXPECT_EQ(DecideGameNewWindow(c.url, c.requested_by_player), c.game_page) << c.url;
  }
}

TEST(HandOff, OneHandOffPerPage) {
  HandOffBound bound;
  EXPECT_TRUE(bound.Take());
  for (int i = 0; i < 20; ++i) EXPECT_FALSE(bound.Take());
  bound.PageChanged();
  EXPECT_TRUE(bound.Take());
  EXPECT_FALSE(bound.Take());
}

TEST(WebAddress, SchemeHostAndPort) {
  struct Case {
    const char* url;
    bool read;
    const char* scheme;
    const char* host;
    uint16_t port;
  };
  const Case cases[] = {
      {"http://Game.Example/x", true, "http", "game.example", 80},
      {"HTTPS://game.example", true, "https", "game.example", 443},
      {"http://game.example:8080?q", true, "http", "game.example", 8080},
      {"http://u:p@h.example:81#f", true, "http", "h.example", 81},
      {"http://a@b@c.example/", true, "http", "c.example", 80},
      {"http://[::1]:9/", true, "http", "[::1]", 9},
      {"http://[FE80::1]/", true, "http", "[fe80::1]", 80},
      {"smb://share.example/x", true, "smb", "share.example", 0},
      {"http://127.0.0.1:5000/", true, "http", "127.0.0.1", 5000},
      {"http://[::1/", false, "", "", 0},
      {"http://[]/", false, "", "", 0},
      {"http://[::g]/", false, "", "", 0},
      {"http:///x", false, "", "", 0},
      {"http://h:0/", false, "", "", 0},
      {"http://h:65536/", false, "", "", 0},
      {"http://h:8a/", false, "", "", 0},
      {"http://h]/", false, "", "", 0},
      {"http:h.example/", false, "", "", 0},
      {"1http://h/", false, "", "", 0},
      {"no scheme", false, "", "", 0},
  };
  for (const Case& c : cases) {
    const auto address = ReadWebAddress(c.url);
    ASSERT_EQ(address.has_value(), c.read) << c.url;
    if (!address) continue;
    EXPECT_EQ(address->scheme, c.scheme) << c.url;
    EXPECT_EQ(address->reaches, (HostPort{c.host, c.port})) << c.url;
  }
}

TEST(WebAddress, HostListsAsOperatorsWriteThem) {
  EXPECT_EQ(ReadHostList("", 80), std::vector<HostPort>{});
  EXPECT_EQ(ReadHostList("Game.Example", 80), (std::vector<HostPort>{{"game.example", 80}}));
  EXPECT_EQ(ReadHostList("a.example:8080, b.example  [::1]:81", 80),
            (std::vector<HostPort>{{"a.example", 8080}, {"b.example", 80}, {"[::1]", 81}}));
  for (const char* bad : {"a.example/path", "user@a.example", "a.example:x", "a.example:0", "[::1"})
    EXPECT_THROW(ReadHostList(bad, 80), std::invalid_argument) << bad;
}

using namespace std::chrono_literals;
const MonotonicTime kStart{};

TEST(PageDoors, APlayersActAnswersOneRequestSoonAfterIt) {
  struct Case {
    const char* what;
    bool acted;
    std::chrono::milliseconds request_after;
    bool allowed;
  };
  const Case cases[] = {
      {"no act at all", false, 0ms, false},
      {"at once", true, 0ms, true},
      {"within the window", true, 4900ms, true},
      {"at its end", true, 5000ms, true},
      {"after it", true, 5001ms, false},
      {"before the act", true, -1ms, false},
  };
  for (const Case& c : cases) {
    PlayerActs acts;
    if (c.acted) acts.Acted(kStart + 1s);
    EXPECT_EQ(acts.TakeFor(kStart + 1s + c.request_after), c.allowed) << c.what;
  }
  PlayerActs acts;
  acts.Acted(kStart);
  EXPECT_TRUE(acts.TakeFor(kStart + 10ms));
  EXPECT_FALSE(acts.TakeFor(kStart + 20ms)) << "one act, one request";
  acts.Acted(kStart + 30ms);
  EXPECT_TRUE(acts.TakeFor(kStart + 40ms));
}

TEST(PageDoors, AnEndedWebProcessIsReloadedOnceAMinute) {
  using A = WebProcessEnds::Action;
  struct Case {
    const char* what;
    std::vector<std::chrono::seconds> ends;
    std::vector<A> actions;
  };
  const Case cases[] = {
      {"once", {0s}, {A::kReload}},
      {"twice within a minute", {0s, 59s}, {A::kReload, A::kShowMessage}},
      {"twice a minute apart", {0s, 60s}, {A::kReload, A::kReload}},
      {"again after the message", {0s, 10s, 20s}, {A::kReload, A::kShowMessage, A::kReload}},
      {"every half minute", {0s, 30s, 60s, 90s}, {A::kReload, A::kShowMessage, A::kReload, A::kShowMessage}},
  };
  for (const Case& c : cases) {
    WebProcessEnds ends;
    std::vector<A> actions;
    for (auto at : c.ends) actions.push_back(ends.Ended(kStart + at));
    EXPECT_EQ(actions, c.actions) << c.what;
  }
}

}  // namespace
}  // namespace tarsel
