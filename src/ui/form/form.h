// A top-level window of the program: the base of the login window and the game window. It owns its window,
// paints its picture controls off screen and copies the frame in one piece, routes the mouse to them, and
// stops every exception at its window procedure (the error box shows it and the program goes on).
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "core/graphics/image.h"
#include "platform/unique_handle.h"
#include "ui/form/picture_control.h"

namespace tarsel::ui {

class Form {
 public:
  struct WindowSpec {
    const wchar_t* class_name;  // each form class has a window class of its own name
    DWORD style;
    DWORD ex_style;
    HWND parent;  // the owner of a top-level window (none for an unowned one)
    gfx::Rect bounds;
  };

  virtual ~Form();
  Form(const Form&) = delete;
  Form& operator=(const Form&) = delete;

  HWND handle() const { return window_.get(); }

  // Shows the window (in its current state). The first show places the window (PlaceBeforeFirstShow).
  void Show();
  // Shows the window with a ShowWindow command (SW_SHOWMAXIMIZED, SW_SHOWMINNOACTIVE, ...).
  void ShowWithCommand(int show_command);
  void Hide();
  // A close request: the main window's makes a quit request; any other window hides.
  void Close();
  bool visible() const;

  void SetCaption(const std::wstring& caption);
  std::wstring caption() const;
  void SetColor(gfx::Rgb color);
  gfx::Rgb color() const { return color_; }
  // The client area's size.
  int client_width() const;
  int client_height() const;

  // Runs the creation handler; an error escaping it goes to the error box and creation completes.
  void RunCreateHandler();

  // For picture controls: repaint part of the client area.
  void InvalidateArea(const gfx::Rect& area);

 protected:
  explicit Form(const WindowSpec& spec);

  // The form's OnCreate.
  virtual void FormCreate() {}
  // Every message of the window. Overrides handle theirs and pass the rest to Form::HandleMessage.
  virtual LRESULT HandleMessage(UINT message, WPARAM wparam, LPARAM lparam);
  // The close request (WM_CLOSE or Close()).
  virtual void CloseRequested();
  // Called once, right before the window is shown for the first time.
  virtual void PlaceBeforeFirstShow() {}
  // Picture controls, in paint order: a later one lies over an earlier one.
  void AddControl(PictureControl& control);
  const std::vector<PictureControl*>& controls() const { return controls_; }
  // The picture controls of the form, composed over its colour: what WM_PAINT copies to the window.
  virtual gfx::Image ComposeFrame() const;

  LRESULT CallDefault(UINT message, WPARAM wparam, LPARAM lparam);

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  LRESULT Dispatch(UINT message, WPARAM wparam, LPARAM lparam);
  void Paint();
  PictureControl* ControlAt(int x, int y) const;
  void OnMouseMove(int x, int y);
  void OnMouseLeave();
  void OnButtonDown(MouseButton button, int x, int y);
  void OnLeftButtonUp(int x, int y);
  bool OnSetCursor();
  void EnsureFirstShowPlacement();

  UniqueWindow window_;
  gfx::Rgb color_{255, 255, 255};
  std::vector<PictureControl*> controls_;
  PictureControl* hovered_ = nullptr;
  PictureControl* pressed_ = nullptr;
  bool tracking_leave_ = false;
  bool placed_ = false;
};

}  // namespace tarsel::ui
