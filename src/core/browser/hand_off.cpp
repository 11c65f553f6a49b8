#include "core/browser/hand_off.h"

namespace tarsel {

bool IsHandOffAddress(std::string_view url) { return url.find(kHandOffMarker) != std::string_view::npos; }

NewWindowAction DecideNewWindow(std::string_view url, bool requested_by_player) {
  if (IsHandOffAddress(url)) return NewWindowAction::kHandOff;
  return requested_by_player ? NewWindowAction::kOpenInDesktopBrowser : NewWindowAction::kDrop;
}

}  // namespace tarsel
