// The seven skin pictures of the two windows. They travel inside the executable as PNG resources
// (RCDATA, named below) and are decoded once, on first use, for the rest of the run.
#pragma once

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

// The resource name the picture is stored under, for example L"SKIN_LOGIN_BACKGROUND".
const wchar_t* SkinResourceName(SkinId id);

// The decoded picture (premultiplied), from the resources of the module that holds this code, so a test
// program that links the skins' resource script finds them just as the launcher does. Decoded on the
// first call for each picture and kept; only the UI thread calls this. Throws Win32Error when the
// resource is missing and gfx::PngError when it does not decode.
const gfx::Image& Skin(SkinId id);

}  // namespace tarsel::ui
