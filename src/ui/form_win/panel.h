// A child window painted from pictures (the game window's title bar). Its frame is composed off screen and
// copied in one piece, so it does not flicker while the window is resized or repainted.
#pragma once

#include "ui/form_win/skinned_window.h"

namespace tarsel::ui {

class Panel : public SkinnedWindow {
 public:
  Panel(HWND parent, const gfx::Rect& bounds);

  void SetBounds(const gfx::Rect& bounds);
  using SkinnedWindow::AddControl;
};

}  // namespace tarsel::ui
