#include "core/browser/hand_off.h"

#include <gtest/gtest.h>

#include <vector>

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
      // Another scheme with the game host and its port written out reaches the same host and port as the
      // game site: only the scheme tells it is no web page for the game window.
      {"ftp://game.example:80/server_list_pc", false},
      {"ws://game.example:80/server_list_pc", false},
      {"wss://lists.example:8080/server_list_pc", false},
      {"file://game.example:80/server_list_pc", false},
      {"tarsel-made-up://game.example:80/server_list_pc", false},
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

}  // namespace
}  // namespace tarsel
