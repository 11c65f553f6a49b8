#include "app/message_boxes.h"

#include <string>

#include "app/message_dialog_linux.h"
#include "core/text/texts.h"

namespace tarsel {

void ShowInformation(std::string_view text) {
  RunMessageDialog(ActiveProgramWindow(), kApplicationTitle, std::string(text), DialogIcon::kNone, DialogButtons::kOk);
}

void ShowErrorBox(std::string_view text) {
  RunMessageDialog(ActiveProgramWindow(), kApplicationTitle, std::string(text), DialogIcon::kError, DialogButtons::kOk);
}

}  // namespace tarsel
