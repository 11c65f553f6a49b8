// Whether a downloaded, correctly signed program is the release that the manifest offered and can start at all:
// an operator's broken or mislabelled upload must never take the launcher's place, or every later start fails
// or announces the same update again.
#pragma once

#include <string_view>

#include "core/version/pe_version.h"

namespace tarsel {

// Windows: the new copy's version record is there and its file version is the offered version: as many parts,
// each the same number (an offer written "1.0.0.03" names 1.0.0.3, as it did for the update rule).
bool RecordIsOfferedVersion(const PeFileVersion& record, std::string_view offered);

// Linux: the new program printed for "--version" one line of digits and dots, and a line end, naming the offered
// version by the same rule.
bool AnswerIsOfferedVersion(std::string_view printed, std::string_view offered);

}  // namespace tarsel
