#include "ui/form_win/form.h"

#include "app/application_win.h"
#include "app/exception_report.h"

namespace tarsel::ui {

LRESULT Form::HandleMessage(UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_CLOSE) {
    CloseRequested();  // never the default, which would destroy the window
    return 0;
  }
  return SkinnedWindow::HandleMessage(message, wparam, lparam);
}

void Form::Show() {
  EnsurePlaced();
  ShowWindow(handle(), ShowCommand());
  SetWindowPos(handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

void Form::ShowWithCommand(int show_command) {
  EnsurePlaced();
  ShowWindow(handle(), show_command);
}

void Form::EnsurePlaced() {
  if (placed_) return;
  placed_ = true;
  PlaceBeforeFirstShow();
}

void Form::Hide() { ShowWindow(handle(), SW_HIDE); }

bool Form::visible() const { return IsWindowVisible(handle()) != FALSE; }

void Form::Close() { CloseRequested(); }

void Form::CloseRequested() {
  Application* app = Application::Instance();
  if (app && app->main_form() == this) {
    app->Terminate();
  } else {
    Hide();
  }
}

void Form::SetCaption(const std::wstring& caption) { SetWindowTextW(handle(), caption.c_str()); }

std::wstring Form::caption() const {
  std::wstring text(static_cast<size_t>(GetWindowTextLengthW(handle())) + 1, L'\0');
  text.resize(static_cast<size_t>(GetWindowTextW(handle(), text.data(), static_cast<int>(text.size()))));
  return text;
}

void Form::RunCreateHandler() {
  try {
    FormCreate();
  } catch (...) {
    ReportException(std::current_exception());
  }
}

}  // namespace tarsel::ui
