#include <windows.h>

#include "support/open_handles.h"

namespace tarsel::test {

size_t OpenHandleCount() {
  DWORD count = 0;
  GetProcessHandleCount(GetCurrentProcess(), &count);
  return count;
}

}  // namespace tarsel::test
