// The launcher's pictures, each drawn by one function. tools/make-assets.sh writes them under assets/.
#pragma once

#include "raster.h"

namespace art {

Canvas draw_icon();  // 32 x 32 emblem: "MAINICON"

// The skins (see main.cpp for their file names).
Canvas draw_login_background();  // 719 x 418, RGBA
Canvas draw_close_normal();      // 26 x 26, RGBA
Canvas draw_close_hover();       // 26 x 26, RGBA, the same outline as the normal look
Canvas draw_title_left();        // 317 x 26, opaque
Canvas draw_title_middle();      // 213 x 26, opaque, every column alike
Canvas draw_title_right();       // 181 x 26, opaque, with the settings tab and the window buttons
Canvas draw_foot();              // 712 x 11, written without alpha

}  // namespace art
