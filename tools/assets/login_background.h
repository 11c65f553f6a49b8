// The two halves of the login window's background, painted onto one 719 x 418 canvas. Everything they
// leave untouched stays fully transparent, and the window's outline follows what they paint.
#pragma once

#include "raster.h"

namespace art {

// Where the login window puts its browser and its close button, in background pixels.
inline constexpr int kBrowserLeft = 298, kBrowserTop = 212, kBrowserRight = 298 + 345, kBrowserBottom = 212 + 150;
inline constexpr int kCloseLeft = 624, kCloseTop = 160;

// The framed panel at the right, whose inner field lies under the browser, with its ornaments.
void paint_login_panel(Canvas& c);
// The full-height figure at the left.
void paint_character(Canvas& c);

}  // namespace art
