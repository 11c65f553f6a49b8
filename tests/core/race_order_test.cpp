#include "core/net/race_order.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace tarsel {
namespace {

TEST(RaceOrder, InterleavesTheFamiliesFromTheFirstAnswersOn) {
  constexpr bool v6 = true;
  constexpr bool v4 = false;
  struct Case {
    const char* what;
    std::vector<bool> families;
    std::vector<size_t> order;
  };
  const Case cases[] = {
      {"none", {}, {}},
      {"one", {v4}, {0}},
      {"IPv6 first", {v6, v6, v4, v4}, {0, 2, 1, 3}},
      {"IPv4 first", {v4, v6, v6}, {0, 1, 2}},
      {"one family only, in the resolver's order", {v4, v4, v4}, {0, 1, 2}},
      {"more of the first family", {v6, v4, v6, v6}, {0, 1, 2, 3}},
      {"more of the other family", {v6, v4, v4, v4}, {0, 1, 2, 3}},
      {"mixed, the resolver's order kept within each family", {v4, v4, v6, v4, v6}, {0, 2, 1, 4, 3}},
  };
  for (const Case& c : cases) {
    const std::vector<bool>& families = c.families;
    const std::unique_ptr<bool[]> flags(new bool[families.size() + 1]);
    for (size_t i = 0; i < families.size(); ++i) flags[i] = families[i];
    EXPECT_EQ(RaceOrder({flags.get(), families.size()}), c.order) << c.what;
  }
}

}  // namespace
}  // namespace tarsel
