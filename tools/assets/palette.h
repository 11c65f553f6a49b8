// The colours the skins share, so the title bar, the buttons and the login panel read as one set:
// forest greens, olive, bronze browns and old gold.
#pragma once

#include "raster.h"

namespace art::palette {

inline const Color kGoldLight = rgb(255, 236, 168);
inline const Color kGold = rgb(232, 196, 104);
inline const Color kGoldDark = rgb(164, 116, 36);
inline const Color kOlive = rgb(122, 118, 58);
inline const Color kGreen = rgb(44, 84, 40);
inline const Color kGreenDark = rgb(24, 50, 28);
inline const Color kGreenDarkest = rgb(12, 30, 17);
inline const Color kBrown = rgb(112, 74, 36);
inline const Color kBrownDark = rgb(62, 38, 20);
inline const Color kShadow = rgb(6, 16, 8);

}  // namespace art::palette
