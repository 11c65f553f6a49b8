// How a skinned window is painted: its background colour, then its pictures in order, each a later one
// over an earlier one.
#pragma once

#include <vector>

#include "core/graphics/image.h"

namespace tarsel::gfx {

struct Layer {
  const Image* picture = nullptr;  // nothing is drawn for a layer without one
  Rect bounds;                     // the picture control's place, in window pixels
  bool stretch = false;            // false: natural size from the top-left, cut at the bounds
  int picture_scale = 1;           // the picture's pixels for each window pixel (2: a picture drawn for scale 2)
};

// Fills `frame` with `background`, then blends each layer's picture over it. The frame has `frame_scale` pixels for
// each window pixel (a display that scales by 2 shows 2 x 2 of its pixels for each): a layer's bounds are scaled by
// it, and a picture drawn for another scale is enlarged to it by repeating its pixels (`frame_scale` must then be
// a multiple of the picture's scale).
void ComposeLayers(Image& frame, Rgb background, const std::vector<Layer>& layers, int frame_scale = 1);

// Each pixel of `picture` as `factor` x `factor` pixels.
Image Enlarged(const Image& picture, int factor);

}  // namespace tarsel::gfx
