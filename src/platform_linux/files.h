// Files written whole: at every moment a name holds either its old content or the complete new one.
#pragma once

#include <sys/types.h>

#include <stdexcept>
#include <string>
#include <string_view>

namespace tarsel {

// A file that could not be written: the message names the full path and the system's reason.
class FileWriteError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A new content for `path`, written whole (permissions `mode`, flushed to disk) to a temporary file beside it, so
// that it can be looked at, or run, before it takes the name. Removed unless installed.
class StagedFile {
 public:
  // Throws FileWriteError; then no temporary file is left.
  StagedFile(std::string path, std::string_view bytes, mode_t mode);
  ~StagedFile();
  StagedFile(const StagedFile&) = delete;
  StagedFile& operator=(const StagedFile&) = delete;

  // The temporary file's full name, in the same folder as the target.
  const std::string& temporary_path() const { return temp_; }
  // Renames the temporary file over the target. Throws FileWriteError; then the temporary file is removed and the
  // target untouched.
  void Install();

 private:
  std::string path_;
  std::string temp_;  // empty once installed or removed
};

// Writes `bytes` to a new file beside `path` with permissions `mode`, flushes it to disk, then renames it over
// `path`. On failure no temporary file is left and `path` is untouched; throws FileWriteError.
void ReplaceFileWhole(const std::string& path, std::string_view bytes, mode_t mode);

// Reads the whole content of a file into `content`; false when it cannot be read.
bool ReadWholeFile(const std::string& path, std::string& content);

// Creates `folder` and the folders above it that are missing (permissions 0700, as for a user's data);
// throws FileWriteError naming the folder.
void CreateFolders(const std::string& folder);

bool IsFolder(const std::string& path);

}  // namespace tarsel
