// Pieces of decoration that several pictures share: the launcher's shield emblem, leaves, gems.
#pragma once

#include "raster.h"

namespace art {

// The shield of the launcher's emblem with its gold "T", its top-left corner at (x, y), 24 * scale wide
// and 26 * scale high.
void paint_emblem(Canvas& c, double x, double y, double scale);

// A pointed leaf from its stem at (bx, by) to its tip at (tx, ty), `width` at its widest.
Shape leaf(double bx, double by, double tx, double ty, double width);

// A round cut gem set in gold: the setting's radius is r, the stone's a little less.
void paint_gem(Canvas& c, double cx, double cy, double r, Color stone);

// An octagon-like rectangle with its corners cut off by `cut` pixels.
Shape chamfered(double x0, double y0, double x1, double y1, double cut);

}  // namespace art
