// The seven skin pictures of the two windows. They travel inside the program as PNG files (Windows resources,
// a GResource bundle on Linux) and are decoded by our own decoder once, on first use, for the rest of the run,
// so both front ends draw the same pixels.
//
// Each picture is carried at two scales, drawn for each (not enlarged): scale 1, one pixel per unit of the
// windows' geometry (the sizes below), and scale 2, twice as many pixels each way, for displays that scale by 2.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "core/graphics/image.h"

namespace tarsel::ui {

enum class SkinId {
  kLoginBackground,  // 719 x 418, the login window's outline and panel
  kCloseNormal,      // 26 x 26, the login window's close button
  kCloseHover,       // 26 x 26, the same with the mouse over it
  kTitleLeft,        // 317 x 26, the game window's title bar: left end
  kTitleMiddle,      // 213 x 26, stretched between the ends
  kTitleRight,       // 181 x 26, right end with the painted buttons
  kFoot,             // 712 x 11, the strip under the game window's browser
};
inline constexpr int kSkinCount = 7;

// The scales every picture is carried at: 1 and 2 (`kMaxSkinScale`).
inline constexpr int kMaxSkinScale = 2;

// The picture's name under assets/skins without scale and ".png", for example "login_background".
const char* SkinFileName(SkinId id);

// The picture's file under assets/skins at a scale: "login_background.png" at 1, "login_background@2x.png" at 2.
// Throws std::out_of_range for any other scale.
std::string SkinPngName(SkinId id, int scale);

// The decoded picture (premultiplied) at scale 1 or 2: at 2 it is twice the size above each way. Decoded on the
// first call for each picture and scale and kept; only the UI thread calls this. Throws std::out_of_range for
// another scale, and when the picture is missing from the program or does not decode (gfx::PngError, its
// message naming the picture's file).
const gfx::Image& Skin(SkinId id, int scale = 1);

// Starts decoding a picture on a thread of its own, for a window that needs it only after slower work of its own
// (the login window makes its browser first): the next Skin() call for it takes the picture, or the error, from
// there. Only the UI thread calls this; a picture that cannot be started is left for Skin() to decode and report.
void DecodeSkinAhead(SkinId id, int scale = 1);

// The PNG file as the program carries it (skins_win.cpp, skins_linux.cpp), at scale 1 or 2. Throws when it is
// not there, and std::out_of_range for another scale.
std::span<const uint8_t> SkinPngBytes(SkinId id, int scale = 1);

}  // namespace tarsel::ui
