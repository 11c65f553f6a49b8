#include "platform_linux/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>
#include <vector>

#include "core/text/texts.h"
#include "core/shell/desktop_entry.h"

namespace tarsel {
namespace {

[[noreturn]] void ThrowCannotCreate(const std::string& path, int error) {
  throw FileWriteError(std::string(kCannotCreateFile) + " \"" + path + "\": " + std::strerror(error));
}

class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  // Closes now, so that a failing close (a full disk on some file systems) is seen.
  int Close() {
    const int rc = ::close(fd_);
    fd_ = -1;
    return rc;
  }

 private:
  int fd_;
};

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

}  // namespace

StagedFile::StagedFile(std::string path, std::string_view bytes, mode_t mode) : path_(std::move(path)) {
  const std::string folder = FolderOf(path_);
  std::string name = path_.substr(folder.size() == 1 ? 1 : folder.size() + 1);
  std::string temp = (folder == "/" ? "" : folder) + "/." + name + ".XXXXXX";
  std::vector<char> pattern(temp.begin(), temp.end());
  pattern.push_back('\0');
  Descriptor file(::mkostemp(pattern.data(), O_CLOEXEC));
  if (file.get() < 0) ThrowCannotCreate(path_, errno);
  temp.assign(pattern.data());
  const auto fail = [&](int error) {
    ::unlink(temp.c_str());
    ThrowCannotCreate(path_, error);
  };
  if (::fchmod(file.get(), mode) != 0) fail(errno);
  if (!WriteAll(file.get(), bytes)) fail(errno);
  if (::fsync(file.get()) != 0) fail(errno);
  // Closed before anything may run it: a file open for writing cannot be executed (ETXTBSY).
  if (file.Close() != 0) fail(errno);
  temp_ = std::move(temp);
}

StagedFile::~StagedFile() {
  if (!temp_.empty()) ::unlink(temp_.c_str());
}

void StagedFile::Install() {
  if (::rename(temp_.c_str(), path_.c_str()) != 0) {
    const int error = errno;
    ::unlink(temp_.c_str());
    temp_.clear();
    ThrowCannotCreate(path_, error);
  }
  temp_.clear();
  // The rename itself reaches the disk with the folder.
  Descriptor directory(::open(FolderOf(path_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (directory.get() >= 0) ::fsync(directory.get());
}

void ReplaceFileWhole(const std::string& path, std::string_view bytes, mode_t mode) {
  StagedFile(path, bytes, mode).Install();
}

bool ReadWholeFile(const std::string& path, std::string& content) {
  Descriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (file.get() < 0) return false;
  content.clear();
  char buffer[64 * 1024];
  for (;;) {
    const ssize_t n = ::read(file.get(), buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    content.append(buffer, static_cast<size_t>(n));
  }
}

void CreateFolders(const std::string& folder) {
  if (folder.empty() || IsFolder(folder)) return;
  CreateFolders(FolderOf(folder));
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) ThrowCannotCreate(folder, errno);
}

bool IsFolder(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace tarsel
