// Declares the process aware of the display's density before its first window exists (the manifest carries no
// such entry). Every call newer than Windows 7 is looked up at run time, so the program imports nothing that
// Windows 7 lacks.
#pragma once

#include "core/display/dpi_awareness.h"

namespace tarsel {

display::DpiAwareness DeclareDpiAwareness();

}  // namespace tarsel
