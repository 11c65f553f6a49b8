// The launcher's own version: the fixed file version of its executable's version record.
#pragma once

#include <string>

namespace tarsel {

// "a.b.c.d" of the file at `path`; "0.0.0.0" when it has no version record or its fixed part cannot be read.
std::string FileVersionOf(const std::wstring& path);

// The version of the running executable's file (at the executable path).
std::string GetExeFileVersion();

}  // namespace tarsel
