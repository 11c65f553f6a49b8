// The version record of any executable file, which the Windows launcher's own version is read from, by the same
// reader that checks a downloaded release's (core/version/pe_version.h).
#pragma once

#include <string>

#include "update/exe_version.h"

namespace tarsel {

// "a.b.c.d" of the file at `path`; "0.0.0.0" when it has no version record or its fixed part cannot be read.
std::string FileVersionOf(const std::wstring& path);

}  // namespace tarsel
