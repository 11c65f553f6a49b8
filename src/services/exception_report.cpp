#include "services/exception_report.h"

#include "core/text/error_text.h"
#include "services/message_boxes.h"

namespace tarsel {

void ReportException(std::exception_ptr error) noexcept {
  try {
    ShowErrorBox(ErrorBoxText(error));
  } catch (...) {
    // Nothing is left to tell the player with: the program goes on.
  }
}

}  // namespace tarsel
