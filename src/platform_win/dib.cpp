#include "platform_win/dib.h"

#include "platform_win/win32_error.h"

namespace tarsel {

BITMAPINFO TopDownDibInfo(int width, int height) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;  // negative: rows top to bottom
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  return info;
}

void DrawFrame(HDC dc, int x, int y, const gfx::Image& frame) {
  if (frame.width <= 0 || frame.height <= 0) return;
  const BITMAPINFO info = TopDownDibInfo(frame.width, frame.height);
  // StretchDIBits at 1:1 rather than SetDIBitsToDevice: its source rectangle counts from the top of a
  // top-down DIB as one expects, with no scan-line bookkeeping. It also answers 0 when the frame lies
  // wholly outside the device's clipping, which is no failure; only a 0 with an error code set is one.
  SetLastError(ERROR_SUCCESS);
  if (StretchDIBits(dc, x, y, frame.width, frame.height, 0, 0, frame.width, frame.height, frame.pixels.data(), &info,
                    DIB_RGB_COLORS, SRCCOPY) == 0 &&
      GetLastError() != ERROR_SUCCESS)
    ThrowLastError("StretchDIBits");
}

}  // namespace tarsel
