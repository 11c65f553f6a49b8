// The density a window is drawn at, in dots per inch (96 at 100 %).
#pragma once

#include <windows.h>

namespace tarsel {

// The window's own monitor's density where the system tracks it per window (GetDpiForWindow, Windows 10 1607
// and later, looked up at run time), the session's density otherwise.
int WindowDpi(HWND window);

// The session's density, the one every window has before Windows 10 (the screen's LOGPIXELSX).
int SystemDpi();

}  // namespace tarsel
