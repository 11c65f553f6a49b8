#pragma once
#include "core/graphics/image.h"
namespace tarsel::ui {
enum class SkinId { kLoginBackground, kCloseNormal, kCloseHover, kTitleLeft, kTitleMiddle, kTitleRight, kFoot };
const gfx::Image& Skin(SkinId id);
}
