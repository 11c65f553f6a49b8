// How a skinned window is painted: its background colour, then its pictures in order, each a later one
// over an earlier one.
#pragma once

#include <vector>

#include "core/graphics/image.h"

namespace tarsel::gfx {

struct Layer {
  const Image* picture = nullptr;  // nothing is drawn for a layer without one
  Rect bounds;                     // the picture control's place
  bool stretch = false;            // false: natural size from the top-left, cut at the bounds
};

// Fills `frame` with `background`, then blends each layer's picture over it.
void ComposeLayers(Image& frame, Rgb background, const std::vector<Layer>& layers);

}  // namespace tarsel::gfx
