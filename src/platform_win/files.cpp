#include "platform_win/files.h"

#include <windows.h>

#include <algorithm>

#include "core/text/texts.h"
#include "platform_win/text.h"
#include "platform_win/unique_handle.h"
#include "platform_win/win32_error.h"

namespace tarsel {
namespace {

[[noreturn]] void ThrowCannotCreate(const std::wstring& path, DWORD error) {
  throw Win32Error(std::string(kCannotCreateFile) + " \"" + Narrow(path) + "\"", error);
}

}  // namespace

void WriteWholeFile(const std::wstring& path, std::string_view bytes) {
  UniqueFile file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) ThrowCannotCreate(path, GetLastError());
  size_t written = 0;
  while (written < bytes.size()) {
    const DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size() - written, 1u << 30));
    DWORD done = 0;
    if (!WriteFile(file.get(), bytes.data() + written, chunk, &done, nullptr) || done == 0) {
      const DWORD error = GetLastError();
      file.reset();
      DeleteFileW(path.c_str());
      ThrowCannotCreate(path, error);
    }
    written += done;
  }
  if (!FlushFileBuffers(file.get()) && GetLastError() != ERROR_INVALID_HANDLE) {
    const DWORD error = GetLastError();
    file.reset();
    DeleteFileW(path.c_str());
    ThrowCannotCreate(path, error);
  }
}

bool FileExists(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace tarsel
