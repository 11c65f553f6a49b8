// What the screen shows, read back through the screen's device context, and a helper that lets the windows
// of this thread catch up with what the tests did to them.
#pragma once

#include <windows.h>

#include "core/graphics/image.h"

namespace tarsel::test {

// The screen's pixels in `area` (screen coordinates), opaque.
gfx::Image CaptureScreen(const RECT& area);

// Dispatches the messages waiting for this thread. A quit message is left waiting (for the test that looks
// for it), and while one waits nothing more is dispatched.
void PumpWaitingMessages();

// Dispatches this thread's messages for about `milliseconds` (windows map, paint and take input meanwhile).
void PumpMessagesFor(int milliseconds);

// Dispatches this thread's messages until `window` and every window inside it have painted all they had to
// (none holds an update region); the last, empty look at the queue has Wine put what they painted on the
// screen. False when they have not within `timeout_ms`.
bool PumpUntilPainted(HWND window, int timeout_ms = 5000);

// Dispatches messages until `done()` is true or `timeout_ms` passed; true when done.
template <typename Done>
bool PumpUntil(Done done, int timeout_ms = 5000) {
  const DWORD end = GetTickCount() + static_cast<DWORD>(timeout_ms);
  while (!done()) {
    if (GetTickCount() > end) return false;
    PumpMessagesFor(20);
  }
  return true;
}

}  // namespace tarsel::test
