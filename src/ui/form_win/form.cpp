#include "ui/form_win/form.h"

#include <utility>

#include "services/exception_report.h"
#include "ui/browser_win/embedded_browser.h"
#include "ui/form_win/application.h"

namespace tarsel::ui {
namespace {

constexpr UINT_PTR kAfterFirstFrameTimer = 0x7a51;

}  // namespace

LRESULT Form::HandleMessage(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_CLOSE:
      CloseRequested();  // never the default, which would destroy the window
      return 0;
    case WM_ACTIVATE: {
      // The default gives the frame itself the focus (when it is not minimised); WM_SETFOCUS passes it on.
      const LRESULT result = SkinnedWindow::HandleMessage(message, wparam, lparam);
      if (EmbeddedBrowser* browser = KeyboardBrowser()) browser->FrameActivated(LOWORD(wparam) != WA_INACTIVE);
      return result;
    }
    case WM_TIMER:
      if (wparam != kAfterFirstFrameTimer) break;
      KillTimer(handle(), kAfterFirstFrameTimer);
      if (after_first_frame_) std::exchange(after_first_frame_, nullptr)();
      return 0;
    case WM_SETFOCUS:
      // The frame has nothing to type into: the page has the keyboard.
      if (EmbeddedBrowser* browser = KeyboardBrowser()) {
        browser->TakeFocus();
        return 0;
      }
      break;
    default:
      break;
  }
  return SkinnedWindow::HandleMessage(message, wparam, lparam);
}

void Form::Show() {
  EnsurePreparedForShow();
  ShowWindow(handle(), ShowCommand());
  SetWindowPos(handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

void Form::ShowWithCommand(int show_command) {
  EnsurePreparedForShow();
  ShowWindow(handle(), show_command);
}

void Form::EnsurePreparedForShow() {
  if (prepared_) return;
  BeforeFirstShow();
  prepared_ = true;
  // The window is about to show: its paint comes before any timer's message.
  if (after_first_frame_) SetTimer(handle(), kAfterFirstFrameTimer, 0, nullptr);
}

void Form::AfterFirstFrame(std::function<void()> work) {
  after_first_frame_ = std::move(work);
  if (prepared_) SetTimer(handle(), kAfterFirstFrameTimer, 0, nullptr);
}

void Form::Hide() { ShowWindow(handle(), SW_HIDE); }

bool Form::visible() const { return IsWindowVisible(handle()) != FALSE; }

void Form::Close() { CloseRequested(); }

void Form::CloseRequested() {
  const Application* app = Application::Instance();
  CloseForm(*this, app ? app->main_form() : nullptr);
}

void Form::SetCaption(const std::wstring& caption) { SetWindowTextW(handle(), caption.c_str()); }

std::wstring Form::caption() const {
  std::wstring text(static_cast<size_t>(GetWindowTextLengthW(handle())) + 1, L'\0');
  text.resize(static_cast<size_t>(GetWindowTextW(handle(), text.data(), static_cast<int>(text.size()))));
  return text;
}

void Form::RunCreateHandler() {
  Guarded([this] { FormCreate(); });
}

}  // namespace tarsel::ui
