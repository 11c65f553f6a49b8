#include "platform_linux/exe_path.h"

#include <unistd.h>

#include <cerrno>
#include <string_view>
#include <system_error>

namespace tarsel {

std::string ExecutablePath() {
  std::string path(256, '\0');
  for (;;) {
    const ssize_t n = readlink("/proc/self/exe", path.data(), path.size());
    if (n < 0) throw std::system_error(errno, std::generic_category(), "readlink /proc/self/exe");
    if (static_cast<size_t>(n) < path.size()) {
      path.resize(static_cast<size_t>(n));
      break;
    }
    path.resize(path.size() * 2);
  }
  // The kernel marks a name whose file has been replaced or removed; the name is what the launcher lives under.
  constexpr std::string_view kGone = " (deleted)";
  if (path.size() > kGone.size() && path.ends_with(kGone)) path.resize(path.size() - kGone.size());
  return path;
}

}  // namespace tarsel
