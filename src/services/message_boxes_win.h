// What the Windows boxes need beyond the shared interface.
#pragma once

#include <windows.h>

#include "services/message_boxes.h"

namespace tarsel {

// The window that owns a box when no window of the program is active (the application's hidden window).
void SetFallbackBoxOwner(HWND owner);

}  // namespace tarsel
