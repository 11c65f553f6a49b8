#include "core/display/dpi_awareness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tarsel::display {
namespace {

using A = DeclareAnswer;

// Each system as its calls answer: the newest level it accepts is taken, and nothing after it is called.
TEST(DpiAwareness, TheNewestLevelTheSystemAcceptsAndNoCallAfterIt) {
  struct Case {
    const char* system;
    A v2, per_monitor, system_wide;
    DpiAwareness expected;
    std::vector<std::string> calls_made;
  };
  const Case cases[] = {
      {"Windows 10 1703 and later", A::kAccepted, A::kAccepted, A::kAccepted, DpiAwareness::kPerMonitorV2, {"v2"}},
      {"Windows 10 before 1703 (the context call has no v2)", A::kRefused, A::kAccepted, A::kAccepted,
       DpiAwareness::kPerMonitor, {"v2", "pm"}},
      {"Wine 8 (refuses v2, takes per-monitor)", A::kRefused, A::kAccepted, A::kAccepted, DpiAwareness::kPerMonitor,
       {"v2", "pm"}},
      {"Windows 8.1", A::kMissing, A::kAccepted, A::kAccepted, DpiAwareness::kPerMonitor, {"v2", "pm"}},
      {"Windows 7", A::kMissing, A::kMissing, A::kAccepted, DpiAwareness::kSystem, {"v2", "pm", "sys"}},
      {"Windows 8.1 with shcore refusing", A::kMissing, A::kRefused, A::kAccepted, DpiAwareness::kSystem,
       {"v2", "pm", "sys"}},
      {"declared before us (v2 says access denied)", A::kAlreadyDeclared, A::kAccepted, A::kAccepted,
       DpiAwareness::kAlreadyDeclared, {"v2"}},
      {"declared before us on 8.1", A::kMissing, A::kAlreadyDeclared, A::kAccepted, DpiAwareness::kAlreadyDeclared,
       {"v2", "pm"}},
      {"nothing takes", A::kRefused, A::kRefused, A::kRefused, DpiAwareness::kUnaware, {"v2", "pm", "sys"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.system);
    std::vector<std::string> made;
    // A missing call is an empty function: it must never be called at all.
    auto stand_in = [&made](const char* name, A answer) -> std::function<A()> {
      if (answer == A::kMissing) return {};
      return [&made, name, answer] {
        made.push_back(name);
        return answer;
      };
    };
    const DeclareCalls calls{stand_in("v2", c.v2), stand_in("pm", c.per_monitor), stand_in("sys", c.system_wide)};
    EXPECT_EQ(DeclareDpiAwareness(calls), c.expected);
    std::vector<std::string> expected_calls;
    for (const auto& name : c.calls_made) {
      // Calls that are missing never show up in the record.
      if ((name == "v2" && c.v2 == A::kMissing) || (name == "pm" && c.per_monitor == A::kMissing)) continue;
      expected_calls.push_back(name);
    }
    EXPECT_EQ(made, expected_calls);
  }
}

TEST(DpiAwareness, AStandInThatSaysMissingCountsAsMissing) {
  // The platform half answers kMissing when a call it looked up turns out absent; the next level is tried.
  const DeclareCalls calls{[] { return A::kMissing; }, [] { return A::kMissing; }, [] { return A::kAccepted; }};
  EXPECT_EQ(DeclareDpiAwareness(calls), DpiAwareness::kSystem);
}

}  // namespace
}  // namespace tarsel::display
