#include <windows.h>

#include <filesystem>

#include "support/open_handles.h"

namespace tarsel::test {

size_t OpenHandleCount() {
  DWORD count = 0;
  if (GetProcessHandleCount(GetCurrentProcess(), &count) && count > 0) return count;
  // Wine answers 0 here. Its sockets are the descriptors of the Linux process it runs the program in, which the
  // program sees through the drive that maps the root folder.
  size_t descriptors = 0;
  std::error_code error;
  for (std::filesystem::directory_iterator entry(L"Z:\\proc\\self\\fd", error), end; !error && entry != end;
       entry.increment(error))
    ++descriptors;
  return descriptors;
}

}  // namespace tarsel::test
