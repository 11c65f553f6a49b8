#include "support/linux/process_windows.h"

#include "support/linux/event_pump.h"
#include "support/linux/test_desktop.h"

namespace tarsel::test {

XWindow WaitForWindowOfSize(long pid, int width, int height) {
  XWindow found = 0;
  PumpUntil([&] {
    for (const XWindow w : TestDisplay().WindowsOf(pid)) {
      const gfx::Rect r = TestDisplay().Geometry(w);
      if (r.width() == width && r.height() == height) found = w;
    }
    return found != 0;
  });
  return found;
}

}  // namespace tarsel::test
