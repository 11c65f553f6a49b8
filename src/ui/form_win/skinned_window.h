// A window painted entirely from pictures: the base of the forms and of the game window's title bar. It owns
// its window, composes its picture controls off screen over its colour and copies the frame in one piece (so
// nothing flickers), routes the mouse to the picture controls, and stops every exception at its window
// procedure (the error box shows it and the program goes on).
#pragma once

#include <windows.h>

#include "core/graphics/image.h"
#include "platform_win/unique_handle.h"
#include "ui/picture_control.h"

namespace tarsel::ui {

class SkinnedWindow : public PictureSurface {
 public:
  struct WindowSpec {
    const wchar_t* class_name;  // each kind of window has a window class of its own name
    DWORD style;
    DWORD ex_style;
    HWND parent;  // a child's parent, a top-level window's owner (none for an unowned one)
    gfx::Rect bounds;
  };

  virtual ~SkinnedWindow();
  SkinnedWindow(const SkinnedWindow&) = delete;
  SkinnedWindow& operator=(const SkinnedWindow&) = delete;

  HWND handle() const { return window_.get(); }
  void SetColor(gfx::Rgb color);
  gfx::Rgb color() const { return color_; }
  int client_width() const;
  int client_height() const;
  // Repaints part of the client area (picture controls call it when their picture changes).
  void InvalidateArea(const gfx::Rect& area) override;

 protected:
  explicit SkinnedWindow(const WindowSpec& spec);

  // Every message of the window. Overrides handle theirs and pass the rest on to the base.
  virtual LRESULT HandleMessage(UINT message, WPARAM wparam, LPARAM lparam);
  // Picture controls, in paint order: a later one lies over an earlier one.
  void AddControl(PictureControl& control);
  // The part `area` (client pixels) of the window's frame: its colour, then the visible controls' pictures.
  // WM_PAINT composes only the part that needs painting and copies it in one piece.
  gfx::Image ComposeFrame(const gfx::Rect& area) const;
  LRESULT CallDefault(UINT message, WPARAM wparam, LPARAM lparam);

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  void Paint();
  void OnMouseMove(int x, int y);
  void OnButtonDown(MouseButton button, int x, int y);
  void OnLeftButtonUp(int x, int y);
  bool OnSetCursor();

  UniqueWindow window_;
  gfx::Rgb color_{255, 255, 255};
  PictureControls controls_{*this};
  bool tracking_leave_ = false;
};

}  // namespace tarsel::ui
