/*
 * Declares the drawing of an image onto a Windows device context.
 */
#pragma once
#include <windows.h>
#include "core/graphics/image.h"
namespace tarsel {
void PaintImage(HDC dc, const gfx::Image& image, int x, int y);
}
