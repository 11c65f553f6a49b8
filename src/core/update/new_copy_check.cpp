#include "core/update/new_copy_check.h"


namespace tarsel {

bool RecordIsOfferedVersion(const PeFileVersion& record, std::string_view offered) {
  return record.parts && PeVersionText(*record.parts) == offered;
}

bool AnswerIsOfferedVersion(std::string_view printed, std::string_view offered) {
  return !offered.empty() && printed.size() == offered.size() + 1 && printed.starts_with(offered) &&
         printed.back() == '\n';
}

}  // namespace tarsel
