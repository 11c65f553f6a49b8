#include "services/message_boxes.h"

#include <string>

#include "core/text/texts.h"
#include "services/message_dialog_linux.h"

namespace tarsel {

void ShowInformation(std::string_view text) {
  // Owned by the active window, as every box is, but centred on the screen as the information box always is.
  RunMessageDialog(ActiveProgramWindow(), kApplicationTitle, std::string(text), DialogIcon::kNone, DialogButtons::kOk,
                   DialogPlace::kOnScreen);
}

void ShowErrorBox(std::string_view text) {
  RunMessageDialog(ActiveProgramWindow(), kApplicationTitle, std::string(text), DialogIcon::kError, DialogButtons::kOk);
}

}  // namespace tarsel
