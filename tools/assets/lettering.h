// Small text for the title bar and the settings tab. There is no font renderer, so every character the
// pictures need is drawn here by hand as a pixel bitmap, the way small screen fonts are: crisp at the one
// size it is shown at.
#pragma once

#include <string>

#include "raster.h"

namespace art {

// The width in pixels of `text` set in the small font (characters 1 pixel apart).
int text_width(const std::u32string& text);

// Paints `text` with its top-left corner at (x, y): the letters in `ink` over a one-pixel shadow to the
// lower right in `shadow`, which keeps them readable on a gradient.
void draw_text(Canvas& canvas, const std::u32string& text, int x, int y, Color ink, Color shadow);

}  // namespace art
