// The one factor by which a window follows its monitor's density: every position and size of the windows'
// geometry is a pixel at 96 DPI, and at another density it becomes device pixels by these rules alone, so the
// shape cut from a picture and the picture itself never disagree by a pixel.
#pragma once

#include "core/graphics/image.h"

namespace tarsel::display {

inline constexpr int kBaseDpi = 96;

// A coordinate of the geometry at `dpi`: value * dpi / 96, rounded to the nearest pixel, halves up (towards
// +infinity, so negative coordinates round as positive ones do and no edge moves by a different rule).
// A dpi below 1 throws std::invalid_argument.
int ScaleCoordinate(int value, int dpi);

// A rectangle scales by its edges, never by its size: two rectangles that touch still touch, and a picture's
// place and its cut-out are the same pixels. Its size is the difference of its scaled edges.
gfx::Rect ScaleRect(const gfx::Rect& rect, int dpi);

// The coordinate of the geometry whose scaled span holds device pixel `device`: the largest v with
// ScaleCoordinate(v, dpi) <= device. So a device pixel lies in ScaleRect(r, dpi) exactly when its coordinates
// brought back lie in r, and the mouse finds a control on the very pixels its picture covers.
int UnscaleCoordinate(int device, int dpi);

// A size at `dpi`, as the size of a rectangle of that size placed at the origin.
int ScaleSize(int size, int dpi);

// The picture resampled to width x height by area averaging: each new pixel is the mean of the source pixels
// under it, each weighed by how much of it lies under (exact integer weights; each channel rounded to the
// nearest). Premultiplied colours average correctly, a region whose source pixels are all fully transparent
// (or all opaque) stays exactly so, and the same size gives the same picture. It works both ways but is meant
// for reducing. An empty target gives an empty picture; a negative size throws std::invalid_argument.
gfx::Image ResampleByArea(const gfx::Image& picture, int width, int height);

// The picture to draw at `dpi` with its top-left corner at (left, top) (geometry pixels), from its art at 1x
// and at 2x (twice the size each way): at 96 the 1x art as it is, at 192 the 2x art as it is, at any other
// density the 2x art resampled by area to the picture's own rectangle scaled by its edges, so the picture
// covers exactly the device pixels of the rectangle that holds it. The 1x art is never enlarged.
gfx::Image PictureAtDpi(const gfx::Image& art_1x, const gfx::Image& art_2x, int left, int top, int dpi);

}  // namespace tarsel::display
