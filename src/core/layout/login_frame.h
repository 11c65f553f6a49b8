#pragma once

#include "core/graphics/image.h"

namespace tarsel::layout {

// One frame of the login window, off screen: the colour key, the background picture blended over it, and
// the close hot spot's picture (when it has one) blended over that, cut at the hot spot's edges.
gfx::Image ComposeLoginFrame(const gfx::Image& background, const gfx::Image* close_picture);

}  // namespace tarsel::layout
