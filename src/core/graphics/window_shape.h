// The outline of a window cut out of the desktop by a colour key: where the platform offers no colour key (an X
// window takes a shape instead), the window's shape is made of the pixels of its frame that are not the key; where
// the desktop blends windows by their alpha, the key's pixels are drawn fully transparent instead.
#pragma once

#include <vector>

#include "core/graphics/image.h"

namespace tarsel::gfx {

// The frame's pixels whose colour is not exactly `key`, as one rectangle per horizontal run: rows top to
// bottom, runs left to right, each one pixel high. The frame is opaque (composed over the key), so only the
// colour counts.
std::vector<Rect> ShapeOutsideKey(const Image& frame, Rgb key);

// Makes every pixel of the opaque frame whose colour is exactly `key` fully transparent (all bits 0, premultiplied)
// and leaves the others as they are, opaque: the same cut-out as the shape, drawn with alpha. A pixel of the
// picture that was partly transparent was blended over the key before, so it stays opaque and tinted.
void ClearKeyPixels(Image& frame, Rgb key);

}  // namespace tarsel::gfx
