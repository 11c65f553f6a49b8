#include <filesystem>

#include "support/open_handles.h"

namespace tarsel::test {

size_t OpenHandleCount() {
  size_t count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++count;
  return count;
}

}  // namespace tarsel::test
