// What a login window does with a page's request for a new window once the core has decided it
// (DecideNewWindow), the same on both platforms. The engine's own window is never part of the answer: each
// browser host has refused it before the login window hears of the request.
#pragma once

#include "core/browser/hand_off.h"

namespace tarsel::ui {

// `hand_off(address)` is the login window's hand-off, as for a navigation; `open_in_desktop_browser(address)`
// shows the address in the desktop's default browser. A dropped request reaches neither.
template <typename Text, typename HandOff, typename Open>
void AnswerNewWindow(NewWindowAction action, const Text& address, HandOff&& hand_off, Open&& open_in_desktop_browser) {
  switch (action) {
    case NewWindowAction::kHandOff:
      hand_off(address);
      return;
    case NewWindowAction::kOpenInDesktopBrowser:
      open_in_desktop_browser(address);
      return;
    case NewWindowAction::kDrop:
      return;
  }
}

}  // namespace tarsel::ui
