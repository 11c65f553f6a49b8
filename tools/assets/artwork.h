// The launcher's pictures, each drawn by one function. tools/make-assets.sh writes them under assets/.
#pragma once

#include "raster.h"

namespace art {

Canvas draw_icon();  // 32 x 32 emblem: "MAINICON"

}  // namespace art
