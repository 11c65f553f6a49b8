// Geometry of the game window at any size W x H: a 26-pixel title bar (fixed left and right ends, a
// stretched middle), four hot spots anchored to the title bar's right edge over the buttons painted into its
// right end, the browser below it and the top 4 rows of the foot strip under the browser.
#pragma once

#include "core/graphics/image.h"

namespace tarsel::layout {

inline constexpr gfx::Rgb kGameBackground{149, 131, 78};
inline constexpr int kTitleHeight = 26;
inline constexpr int kTitleLeftWidth = 317;
inline constexpr int kTitleRightWidth = 181;
inline constexpr int kFootHeight = 11;
// The settings menu opens this far below the settings hot spot's top edge.
inline constexpr int kSettingsMenuDrop = 25;

struct GameLayout {
  gfx::Rect title;         // in the window
  gfx::Rect title_left;    // this and the rest of the title bar's parts are in the title bar
  gfx::Rect title_middle;  // the middle picture stretched over it
  gfx::Rect title_right;
  gfx::Rect setting;
  gfx::Rect minimize;
  gfx::Rect maximize;
  gfx::Rect close;
  gfx::Rect browser;  // in the window
  gfx::Rect foot;     // in the window; its lower rows lie below the window's edge
};

// The layout of a window `width` x `height` device pixels at `dpi`: every distance of the geometry above (pixels
// at 96 DPI) is scaled by display::ScaleCoordinate from the edge it is anchored to, so the left end and the
// hot spots keep their places against their own edges whatever the window's width. At 96 it is the geometry
// as it stands.
GameLayout LayoutGameWindow(int width, int height, int dpi = 96);

}  // namespace tarsel::layout
