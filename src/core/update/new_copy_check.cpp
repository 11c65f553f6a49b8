#include "core/update/new_copy_check.h"

#include "core/version/version_compare.h"

namespace tarsel {

bool RecordIsOfferedVersion(const PeFileVersion& record, std::string_view offered) {
  return record.parts && SameVersion(PeVersionText(*record.parts), offered);
}

bool AnswerIsOfferedVersion(std::string_view printed, std::string_view offered) {
  if (printed.size() < 2 || printed.back() != '\n') return false;
  const std::string_view line = printed.substr(0, printed.size() - 1);
  for (const char c : line)
    if (c != '.' && (c < '0' || c > '9')) return false;
  return SameVersion(line, offered);
}

}  // namespace tarsel
