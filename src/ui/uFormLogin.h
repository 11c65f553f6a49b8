// The login window: borderless, cut out of the desktop by a colour key along the shape of its background
// picture, dragged by that picture and closed through a hot spot over the close button painted into it.
#pragma once

#include "ui/form/form.h"
#include "ui/form/picture_control.h"

namespace tarsel::ui {

class TFormLogin : public Form {
 public:
  TFormLogin();

  // The colour key: pixels of exactly this colour are see-through and let the mouse through.
  gfx::Rgb TransparentColorValue() const;

 protected:
  void FormCreate() override;
  LRESULT HandleMessage(UINT message, WPARAM wparam, LPARAM lparam) override;
  void PlaceBeforeFirstShow() override;

 private:
  LRESULT FormDragMsg(WPARAM wparam, LPARAM lparam);
  void imgBackgroudMouseDown(MouseButton button);
  void imgCloseClick();
  void imgCloseMouseEnter();
  void imgCloseMouseLeave();

  PictureControl imgBackgroud;
  PictureControl imgClose;
  PictureControl imgClose2;
  PictureControl imgClose1;
};

// The login window, filled by the entry sequence before the window's creation handler runs.
extern TFormLogin* FormLogin;

}  // namespace tarsel::ui
