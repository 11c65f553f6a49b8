// Where the Windows program keeps its skin pictures: PNG files as RCDATA resources.
#pragma once

#include "ui/skins.h"

namespace tarsel::ui {

// The resource name the picture is stored under, for example L"SKIN_LOGIN_BACKGROUND".
const wchar_t* SkinResourceName(SkinId id);

}  // namespace tarsel::ui
