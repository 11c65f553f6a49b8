// The seven skin pictures of the two windows. They travel inside the program as PNG files (Windows resources,
// a GResource bundle on Linux) and are decoded by our own decoder once, on first use, for the rest of the run,
// so both front ends draw the same pixels.
#pragma once

#include <cstdint>
#include <span>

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

// The picture's file name under assets/skins without ".png", for example "login_background".
const char* SkinFileName(SkinId id);

// The decoded picture (premultiplied). Decoded on the first call for each picture and kept; only the UI thread
// calls this. Throws when the picture is missing from the program or does not decode (gfx::PngError, its
// message naming the picture).
const gfx::Image& Skin(SkinId id);

// The PNG file as the program carries it (skins_win.cpp, skins_linux.cpp). Throws when it is not there.
std::span<const uint8_t> SkinPngBytes(SkinId id);

}  // namespace tarsel::ui
