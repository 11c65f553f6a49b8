#include "net/fresh_pages.h"

namespace tarsel::net {

// Not asked on Windows: the receive touches the pages as it goes (nothing there was measured to gain from it).
void PopulateForWriting(char*, size_t) {}

}  // namespace tarsel::net
