/*
 * Makes a visible child window of class TPanel and moves or resizes it without touching its
 * z-order or the activation.
 */
#include "ui/form_win/panel.h"

namespace tarsel::ui {

Panel::Panel(HWND parent, const gfx::Rect& bounds)
    : SkinnedWindow({L"TPanel", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 0, parent, bounds}) {}

void Panel::SetBounds(const gfx::Rect& bounds) {
  SetWindowPos(handle(), nullptr, bounds.left, bounds.top, bounds.width(), bounds.height(),
               SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace tarsel::ui
