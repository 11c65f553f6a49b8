#include "build_settings.h"
#include "update/exe_version.h"

namespace tarsel {

// An ELF file has no version record: the version is the one the program was built as, which `tarsel --version`
// also prints.
std::string GetExeFileVersion() { return build::kFileVersion; }

}  // namespace tarsel
