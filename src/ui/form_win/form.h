// A top-level window of the program (the login window, the game window): shown, hidden and closed as the
// application's rules say, with a creation handler run behind the error box.
#pragma once

#include <functional>
#include <string>

#include "ui/form_win/skinned_window.h"

namespace tarsel::ui {

class EmbeddedBrowser;

class Form : public SkinnedWindow {
 public:
  // Shows the window in the state its form asks for (ShowCommand); the first show prepares it
  // (BeforeFirstShow).
  void Show();
  // Shows the window with a ShowWindow command (SW_SHOWMAXIMIZED, SW_SHOWMINNOACTIVE, ...).
  void ShowWithCommand(int show_command);
  void Hide();
  // A close request: the main window's makes a quit request; any other window hides.
  void Close();
  bool visible() const;

  void SetCaption(const std::wstring& caption);
  std::wstring caption() const;

  // Runs the creation handler; an error escaping it goes to the error box and creation completes.
  void RunCreateHandler();
  // Runs `work` at the loop's first idle moment after the window's first show (a timer's message comes after the
  // window's paint); an error it throws goes to the error box.
  void AfterFirstFrame(std::function<void()> work);

 protected:
  explicit Form(const WindowSpec& spec) : SkinnedWindow(spec) {}

  // The form's OnCreate.
  virtual void FormCreate() {}
  // Every close request (WM_CLOSE, Close()).
  virtual void CloseRequested();
  // Called right before the window is shown for the first time (again at the next show if it threw): the login
  // window places itself, the game window's browser comes to life.
  virtual void BeforeFirstShow() {}
  // How Show shows the window (a form that opens maximised says SW_SHOWMAXIMIZED).
  virtual int ShowCommand() const { return SW_SHOW; }
  // The browser that gets the keyboard whenever the window would (its first show, an activation, the end of
  // a box it owns); none when the form holds no browser.
  virtual EmbeddedBrowser* KeyboardBrowser() const { return nullptr; }
  LRESULT HandleMessage(UINT message, WPARAM wparam, LPARAM lparam) override;

 private:
  void EnsurePreparedForShow();
  bool prepared_ = false;
  std::function<void()> after_first_frame_;
};

}  // namespace tarsel::ui
