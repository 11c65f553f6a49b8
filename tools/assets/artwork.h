// The launcher's pictures, each drawn by one function. tools/make-assets.sh writes them under assets/.
#pragma once

#include "raster.h"

namespace art {

// The launcher's emblem, `size` x `size` pixels, drawn at that size. At 32 it is the Windows icon "MAINICON".
Canvas draw_icon(int size);

// The skins (see main.cpp for their file names), in units; `scale` is the pixels per unit (1 or 2).
Canvas draw_login_background(double scale);  // 719 x 418, RGBA
Canvas draw_close_normal(double scale);      // 26 x 26, RGBA
Canvas draw_close_hover(double scale);       // 26 x 26, RGBA, the same outline as the normal look
Canvas draw_title_left(double scale);        // 317 x 26, opaque
Canvas draw_title_middle(double scale);      // 213 x 26, opaque, every column alike
Canvas draw_title_right(double scale);       // 181 x 26, opaque, with the settings tab and the window buttons
Canvas draw_foot(double scale);              // 712 x 11, written without alpha

}  // namespace art
