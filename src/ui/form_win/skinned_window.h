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
    gfx::Rect bounds;  // pixels at 96 DPI; a window that follows the density scales them
    // The window is laid out at its monitor's density: its size, its controls' places and pictures and the
    // mouse all go through the one scale of core/display. Otherwise it is drawn at 96 DPI whatever the display.
    bool follows_dpi = false;
  };

  virtual ~SkinnedWindow();
  SkinnedWindow(const SkinnedWindow&) = delete;
  SkinnedWindow& operator=(const SkinnedWindow&) = delete;

  HWND handle() const { return window_.get(); }
  void SetColor(gfx::Rgb color);
  gfx::Rgb color() const { return color_; }
  int client_width() const;
  int client_height() const;
  // Repaints part of the client area (picture controls call it when their picture changes); `area` is in the
  // controls' pixels at 96 DPI.
  void InvalidateArea(const gfx::Rect& area) override;
  // The density the window is laid out at (96 for a window that does not follow it).
  int dpi() const { return dpi_; }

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
  // The window has moved to a monitor of another density and taken the rectangle the system suggested; the
  // window's own children (a browser) take their places at the new scale here.
  virtual void DpiChanged() {}

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  void Paint();
  void OnDpiChanged(int dpi, const RECT& suggested);
  // A device pixel's coordinate brought back to the controls' 96-DPI pixels.
  int Unscaled(int device) const;
  void OnMouseMove(int x, int y);
  void OnButtonDown(MouseButton button, int x, int y);
  void OnLeftButtonUp(int x, int y);
  bool OnSetCursor();

  UniqueWindow window_;
  gfx::Rgb color_{255, 255, 255};
  PictureControls controls_{*this};
  bool follows_dpi_ = false;
  int dpi_ = 96;
  mutable ResampledPictures resampled_;  // filled while painting
  bool tracking_leave_ = false;
};

}  // namespace tarsel::ui
