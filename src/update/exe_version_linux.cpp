#include "update/exe_version_linux.h"

namespace tarsel {

// The version the program was built as, which `tarsel --version` also prints.
std::string GetExeFileVersion() { return kOwnVersion; }

}  // namespace tarsel
