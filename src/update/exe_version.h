// The launcher's own version, which the update check compares with the one the download host offers.
#pragma once

#include <string>

namespace tarsel {

// "a.b.c.d". On Windows the fixed file version of the running executable's version record ("0.0.0.0" when
// it has none); on Linux the version the program was built as.
std::string GetExeFileVersion();

}  // namespace tarsel
