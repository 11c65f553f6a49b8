// Whether a downloaded, correctly signed program is the release that the manifest offered and can start at all:
// an operator's broken or mislabelled upload must never take the launcher's place, or every later start fails
// or announces the same update again.
#pragma once

#include <string_view>

#include "core/version/pe_version.h"

namespace tarsel {

// Windows: the new copy's version record is there and its file version, written "a.b.c.d", is exactly the
// offered version text.
bool RecordIsOfferedVersion(const PeFileVersion& record, std::string_view offered);

// Linux: what the new program printed for "--version" is exactly the offered version text and one line end.
bool AnswerIsOfferedVersion(std::string_view printed, std::string_view offered);

}  // namespace tarsel
