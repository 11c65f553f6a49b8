// What a process passes on to the program it execs: its standard input, output and error, nothing else.
#pragma once

namespace tarsel {

// Marks every descriptor above standard error close-on-exec. Libraries below the launcher (the crypto library's
// handle on /dev/urandom among them) open some without the flag, and each of those would pass into the new
// program at every update and pile up.
void CloseOnExecAboveStandardError();

}  // namespace tarsel
