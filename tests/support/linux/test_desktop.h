// The desktop every GTK test program runs on, made by its main before GTK starts: an X display of the test rig
// (tools/test.sh starts Xvfb when there is none), a home and XDG folders of the program's own (no test writes
// into the real home), and a work area published as a window manager with panels would publish it.
#pragma once

#include "core/graphics/image.h"
#include "support/linux/x_display.h"

namespace tarsel::test {

XDisplay& TestDisplay();
// The published work area; tests that change it put it back.
PublishedWorkArea& TestWorkArea();
// The whole screen, where the work area starts.
gfx::Rect ScreenArea();
// The program's home folder for this run (HOME; the XDG folders lie under it).
const char* TestHome();

}  // namespace tarsel::test
