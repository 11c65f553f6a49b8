// The version of every Linux test program that links the launcher's code: the build's own, as the launcher built
// from the same tree has it.
#include "update/exe_version_linux.h"

namespace tarsel {

extern const char kOwnVersion[] = TARSEL_FILE_VERSION;

}  // namespace tarsel
