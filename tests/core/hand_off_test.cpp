#include "core/browser/hand_off.h"

#include <gtest/gtest.h>

namespace tarsel {
namespace {

TEST(HandOff, TheMarkerAnywhereAndInItsOwnCaseOnly) {
  struct Case {
    const char* url;
    bool hands_off;
  };
  const Case cases[] = {
      {"http://game.example/game/server_list_pc.html", true},
      {"http://game.example/server_list_pc", true},
      {"http://game.example/list?next=server_list_pc", true},   // the query counts
      {"http://server_list_pc.example/", true},                 // so does the host
      {"http://game.example/a#server_list_pc", true},           // and the fragment
      {"http://game.example/SERVER_LIST_PC.html", false},       // capitals are another address
      {"http://game.example/server_list_p", false},
      {"http://game.example/server-list-pc", false},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsHandOffAddress(c.url), c.hands_off) << c.url;
}

TEST(HandOff, NewWindowsOpenForTheGameOrForThePlayerOnly) {
  struct Case {
    const char* url;
    bool requested_by_player;
    NewWindowAction action;
  };
  const Case cases[] = {
      {"http://game.example/server_list_pc.html", true, NewWindowAction::kHandOff},
      {"http://game.example/server_list_pc.html", false, NewWindowAction::kHandOff},
      {"http://game.example/register.html", true, NewWindowAction::kOpenInDesktopBrowser},
      {"http://ads.example/popup.html", false, NewWindowAction::kDrop},
      {"http://game.example/SERVER_LIST_PC.html", false, NewWindowAction::kDrop},
  };
  for (const Case& c : cases) EXPECT_EQ(DecideNewWindow(c.url, c.requested_by_player), c.action) << c.url;
}

}  // namespace
}  // namespace tarsel
