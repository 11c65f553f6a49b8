#include "platform_linux/usable_folder.h"

#include <glib.h>
#include <glib/gstdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace tarsel {

std::optional<std::string> WhyFolderUnusable(const std::string& path) {
  if (g_mkdir_with_parents(path.c_str(), 0700) != 0) return g_strerror(errno);
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) return g_strerror(errno);
  if (!S_ISDIR(info.st_mode)) return g_strerror(ENOTDIR);
  if (access(path.c_str(), W_OK | X_OK) != 0) return g_strerror(errno);
  return std::nullopt;
}

}  // namespace tarsel
