#include "app/exception_report.h"

#include "app/message_boxes.h"
#include "core/text/error_text.h"

namespace tarsel {

void ReportException(std::exception_ptr error) noexcept {
  try {
    ShowErrorBox(ErrorBoxText(error));
  } catch (...) {
    // Nothing is left to tell the player with: the program goes on.
  }
}

}  // namespace tarsel
