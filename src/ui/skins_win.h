// Where the Windows program keeps its skin pictures: PNG files as RCDATA resources.
#pragma once

#include "ui/skins.h"

namespace tarsel::ui {

// The resource name the picture is stored under at scale 1 or 2, for example L"SKIN_LOGIN_BACKGROUND" and
// L"SKIN_LOGIN_BACKGROUND_2X". Throws std::out_of_range for another scale.
const wchar_t* SkinResourceName(SkinId id, int scale = 1);

}  // namespace tarsel::ui
