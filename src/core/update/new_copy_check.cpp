#include "core/update/new_copy_check.h"

#include "core/version/version_compare.h"

namespace tarsel {

bool RecordIsOfferedVersion(const std::optional<FixedFileVersion>& record, std::string_view offered) {
  return record && FormatFileVersion(record->ms, record->ls) == offered;
}

bool AnswerIsOfferedVersion(std::string_view printed, std::string_view offered) {
  return !offered.empty() && printed.size() == offered.size() + 1 && printed.starts_with(offered) &&
         printed.back() == '\n';
}

}  // namespace tarsel
