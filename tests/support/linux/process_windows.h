// Another process's windows as the test display shows them.
#pragma once

#include "support/linux/x_display.h"

namespace tarsel::test {

// The viewable window of exactly this size that process `pid` shows, once there is one; 0 when none came within
// the pump's time.
XWindow WaitForWindowOfSize(long pid, int width, int height);

// The launcher's progress window (the update check's, the download's): it says its role.
bool IsProgressWindow(XWindow window);

// A box of the launcher `pid` (its caption is the title; it is neither the login window nor the progress window)
// other than `after`, once one shows; 0 when none came within the pump's time.
XWindow WaitForBox(long pid, XWindow after = 0);

// The player's OK: the box has the keyboard and Return presses its one button.
void PressOk(XWindow box);

}  // namespace tarsel::test
