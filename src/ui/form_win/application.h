// The application object: the frame every window lives in. It initialises OLE on the UI thread, keeps a
// hidden window of its own and the icon, creates the forms it owns, runs the message loop, and ends it on a
// quit request.
#pragma once

#include <windows.h>

#include <string>

#include "platform_win/unique_handle.h"
#include "services/event_loop.h"
#include "ui/form_win/form.h"
#include "ui/owned_forms.h"

namespace tarsel::ui {

class Application final : public EventLoop {
 public:
  // OLE (single-threaded apartment) on this thread, the hidden window (a tool window with empty text), the
  // application icon "MAINICON".
  Application();
  // Destroys the forms it owns, newest first, then uninitialises OLE.
  ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  // The one application object, or nullptr while none exists.
  static Application* Instance();

  void Initialize();
  // The taskbar button belongs to the main window, not to the hidden application window.
  void SetMainFormOnTaskBar(bool on);
  void SetTitle(const std::wstring& title);
  const std::wstring& title() const { return title_; }

  // Builds a form the application owns: its window is created, `reference` is filled, then its creation
  // handler runs (an error escaping it goes to the error box). The first form created becomes the main form
  // once its handler has ended.
  template <typename F>
  F* CreateForm(F*& reference) {
    F* form = forms_.Create(reference);
    if (forms_.main() == form) BecomeMainForm(form);
    return form;
  }

  // Shows the main form as the start's show command says (unless a quit request came first), then dispatches
  // messages until a quit request.
  void Run();
  // The quit request: posts the thread's quit message and returns at once.
  void Terminate() override;
  // Dispatches every waiting message and returns (the transfers call it while they wait). A quit message
  // met here ends the loop as if Run had fetched it.
  void ProcessMessages() override;
  bool terminated() const override { return terminated_; }
  bool quit_requested() const override { return quit_requested_; }

  Form* main_form() const { return forms_.main(); }
  HWND handle() const { return window_.get(); }
  HICON icon() const { return icon_; }

 private:
  void BecomeMainForm(Form* form);
  // Translates and dispatches one message; errors go to the error box.
  void Deliver(MSG& message);

  bool ole_initialized_ = false;
  UniqueWindow window_;
  HICON icon_ = nullptr;
  std::wstring title_;
  OwnedForms<Form> forms_;
  bool main_form_on_taskbar_ = false;
  bool quit_requested_ = false;
  bool terminated_ = false;
};

}  // namespace tarsel::ui
