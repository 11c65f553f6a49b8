// The forms the application object owns, and the rule of the main form, the same on both platforms: the first
// form created becomes the main form once its creation handler has ended, and a close request of the main form
// ends the program while any other form only hides.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "services/event_loop.h"

namespace tarsel::ui {

template <typename Form>
class OwnedForms {
 public:
  OwnedForms() = default;
  // Newest first, as they were made.
  ~OwnedForms() { Clear(); }
  OwnedForms(const OwnedForms&) = delete;
  OwnedForms& operator=(const OwnedForms&) = delete;

  // Builds a form: `reference` is filled before its creation handler runs (an error escaping that goes to the
  // error box), then the form becomes the main form unless there is one.
  template <typename F>
  F* Create(F*& reference) {
    auto form = std::make_unique<F>();
    F* raw = form.get();
    reference = raw;
    forms_.push_back(std::move(form));
    raw->RunCreateHandler();
    if (!main_) main_ = raw;
    return raw;
  }

  Form* main() const { return main_; }

  void Clear() {
    while (!forms_.empty()) forms_.pop_back();
    main_ = nullptr;
  }

 private:
  std::vector<std::unique_ptr<Form>> forms_;
  Form* main_ = nullptr;
};

// What a close request of `form` means, given the application's main form (none while no application exists).
template <typename Form>
void CloseForm(Form& form, const Form* main_form) {
  if (&form == main_form) {
    RequestQuit();
  } else {
    form.Hide();
  }
}

}  // namespace tarsel::ui
