#include "core/browser/page_doors.h"

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

namespace tarsel {
namespace {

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
