// The edge of every COM method the engine calls on us: no exception may cross it.
#pragma once

#include <windows.h>

#include <utility>

#include "services/exception_report.h"

namespace tarsel::ui {

// Runs `body` (returning an HRESULT); an exception that escapes it goes to the error box and the engine
// gets `on_error`. Handlers run inside these calls (the hand-off among them), so the box is where their
// failures must end up.
template <typename Body>
HRESULT GuardComCall(Body&& body, HRESULT on_error = E_UNEXPECTED) noexcept {
  return Guarded(on_error, std::forward<Body>(body));
}

}  // namespace tarsel::ui
