// The running program's full path, as the kernel reports it.
#pragma once

#include <string>

namespace tarsel {

// The path the program was started from (/proc/self/exe). While the file under that name has been replaced
// (an update renamed a new file over it), this is still the name, not the file the process runs.
std::string ExecutablePath();

}  // namespace tarsel
