// Copying a picture composed in memory to a device context. The windows compose every frame off screen
// (gfx::Image, already blended over its background) and hand it to the screen in one call.
#pragma once

#include <windows.h>

#include "core/graphics/image.h"

namespace tarsel {

// The header of a 32-bit top-down DIB of the given size: the layout gfx::Image keeps in memory.
BITMAPINFO TopDownDibInfo(int width, int height);

// Copies `frame` to `dc` with its top-left corner at (x, y), pixel for pixel. The frame is taken as
// opaque: its alpha byte is ignored, so blend it over its background first. An empty frame draws nothing.
// Throws Win32Error when the system refuses the copy (a frame wholly clipped away is no error).
void DrawFrame(HDC dc, int x, int y, const gfx::Image& frame);

}  // namespace tarsel
