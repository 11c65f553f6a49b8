// The test rig's reach into the X server works: everything the window tests read from it rests on this.
#include "support/win/x11_tools.h"

#include <gtest/gtest.h>

namespace tarsel::test {
namespace {

TEST(X11Tools, RunsProgramsOfThisMachine) {
  const UnixResult r = RunUnix("echo hello; exit 3");
  EXPECT_EQ(r.exit_code, 3);
  EXPECT_EQ(r.output, "hello\n");
}

}  // namespace
}  // namespace tarsel::test
