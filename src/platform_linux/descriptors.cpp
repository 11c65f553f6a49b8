#include "platform_linux/descriptors.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/close_range.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdlib>

namespace tarsel {
namespace {

void MarkEachListedDescriptor() {
  DIR* listing = opendir("/proc/self/fd");
  if (!listing) return;
  const int own = dirfd(listing);
  while (const dirent* entry = readdir(listing)) {
    char* end = nullptr;
    const long fd = std::strtol(entry->d_name, &end, 10);
    if (*end != '\0' || end == entry->d_name || fd <= STDERR_FILENO || fd == own) continue;
    const int flags = fcntl(static_cast<int>(fd), F_GETFD);
    if (flags >= 0) fcntl(static_cast<int>(fd), F_SETFD, flags | FD_CLOEXEC);
  }
  closedir(listing);
}

}  // namespace

void CloseOnExecAboveStandardError() {
  // One call on kernels since 5.11; the listing of /proc/self/fd on older ones.
  if (syscall(SYS_close_range, STDERR_FILENO + 1, ~0U, CLOSE_RANGE_CLOEXEC) == 0) return;
  MarkEachListedDescriptor();
}

}  // namespace tarsel
