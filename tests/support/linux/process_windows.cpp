#include "support/linux/process_windows.h"

#include "core/layout/login_layout.h"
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

bool IsProgressWindow(XWindow window) { return TestDisplay().TextProperty(window, "WM_WINDOW_ROLE") == "progress"; }

XWindow WaitForBox(long pid, XWindow after) {
  XWindow found = 0;
  PumpUntil([&] {
    for (const XWindow w : TestDisplay().WindowsOf(pid)) {
      const gfx::Rect r = TestDisplay().Geometry(w);
      if (w != after && TestDisplay().TextProperty(w, "_NET_WM_NAME") == "Tarsel登录器" && !IsProgressWindow(w) &&
          !(r.width() == layout::kLoginWidth && r.height() == layout::kLoginHeight))
        found = w;
    }
    return found != 0;
  });
  return found;
}

void PressOk(XWindow box) {
  TestDisplay().Focus(box);
  TestDisplay().PressKeys({"Return"});
}

}  // namespace tarsel::test
