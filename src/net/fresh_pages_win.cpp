#include "net/fresh_pages.h"

namespace tarsel::net {

// Windows hands out committed pages zeroed on first touch as well, but has no call that makes a range present
// for writing; the receive touches them as it goes.
void PopulateForWriting(char*, size_t) {}

}  // namespace tarsel::net
