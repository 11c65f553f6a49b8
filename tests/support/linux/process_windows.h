// Another process's windows as the test display shows them.
#pragma once

#include "support/linux/x_display.h"

namespace tarsel::test {

// The viewable window of exactly this size that process `pid` shows, once there is one; 0 when none came within
// the pump's time.
XWindow WaitForWindowOfSize(long pid, int width, int height);

}  // namespace tarsel::test
