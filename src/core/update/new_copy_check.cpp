#include "core/update/new_copy_check.h"

#include "core/version/version_compare.h"

namespace tarsel {
namespace {

// The same version by the launcher's own rule for version texts: as many parts, each the same number. Never
// throws: a part that does not convert makes the versions differ.
bool SameVersion(std::string_view a, std::string_view b) {
  const auto a_parts = SplitVersionParts(a);
  const auto b_parts = SplitVersionParts(b);
  if (a_parts.size() != b_parts.size() || a_parts.empty()) return false;
  for (size_t i = 0; i < a_parts.size(); ++i) {
    const auto x = ParseInt32(a_parts[i]);
    const auto y = ParseInt32(b_parts[i]);
    if (!x || !y || *x != *y) return false;
  }
  return true;
}

}  // namespace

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
