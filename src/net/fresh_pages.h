// A receive into memory the process has never written pays, on Linux, one page fault per page inside the
// copy, and on a virtual machine a fault costs more than the copy itself. Asking for the pages of the room
// in one call before the receive pays that once per room instead.
#pragma once

#include <cstddef>

namespace tarsel::net {

// Makes the pages under [data, data + size) present and writable. Only a hint: it never fails, and where the
// system has no such call it does nothing.
void PopulateForWriting(char* data, size_t size);

}  // namespace tarsel::net
