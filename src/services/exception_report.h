// Where an error that escapes a handler ends: the error box. Window procedures, COM methods, GTK callbacks, the
// entry point and the creation handlers stop every exception there and the program goes on.
#pragma once

#include <exception>

namespace tarsel {

// Shows the error box for `error` (the innermost non-empty cause of a nested chain) and returns.
// Never throws.
void ReportException(std::exception_ptr error) noexcept;

// Runs `body`; an exception escaping it goes to the error box and `on_error` is returned instead.
template <typename Ret, typename Body>
Ret Guarded(Ret on_error, Body&& body) noexcept {
  try {
    return body();
  } catch (...) {
    ReportException(std::current_exception());
    return on_error;
  }
}

template <typename Body>
void Guarded(Body&& body) noexcept {
  try {
    body();
  } catch (...) {
    ReportException(std::current_exception());
  }
}

}  // namespace tarsel
