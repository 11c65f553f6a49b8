// The Linux launcher's own version. An ELF file has no version record, so each program is built with its
// version, as it is built with its release key: copies of the program (the tests' next version) can differ in it.
#pragma once

#include "update/exe_version.h"

namespace tarsel {

// "a.b.c.d"; defined once per executable (cmake/launcher_linux.cmake generates the launcher's definition from its
// VERSION, the tests' is tests/support/test_own_version_linux.cpp).
extern const char kOwnVersion[];

}  // namespace tarsel
