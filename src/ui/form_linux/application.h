// The application object: the frame every window lives in. It holds the title and the application icon (every
// window of the program shows it), creates the forms it owns, runs the GLib main loop, and ends it on a quit
// request. GTK is initialised before it is made.
#pragma once

#include <string>

#include "services/event_loop.h"
#include "ui/form_linux/form.h"
#include "ui/owned_forms.h"

namespace tarsel::ui {

class Application final : public EventLoop {
 public:
  // Makes the launcher's icon every window's icon.
  Application();
  // Destroys the forms it owns, newest first.
  ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  // The one application object, or nullptr while none exists.
  static Application* Instance();

  void SetTitle(const std::string& title) { title_ = title; }
  const std::string& title() const { return title_; }

  // Builds a form the application owns: `reference` is filled, then its creation handler runs (an error
  // escaping it goes to the error box). The first form created becomes the main form once its handler has ended.
  template <typename F>
  F* CreateForm(F*& reference) {
    return forms_.Create(reference);
  }

  // Shows the main form, unless a quit was requested already, then serves events until a quit request.
  void Run();
  // The quit request: returns at once; the loop ends when it next looks for an event.
  void Terminate() override;
  // Dispatches the events that wait and returns (the transfers call it while they wait).
  void ProcessMessages() override;
  bool terminated() const override { return terminated_; }
  // The loop ends at the request itself.
  bool quit_requested() const override { return terminated_; }

  Form* main_form() const { return forms_.main(); }

 private:
  std::string title_;
  OwnedForms<Form> forms_;
  bool terminated_ = false;
};

}  // namespace tarsel::ui
