#include "update/exe_version_win.h"

#include <windows.h>

#include <string_view>

#include "core/version/pe_version.h"
#include "platform_win/exe_path.h"
#include "platform_win/unique_handle.h"

namespace tarsel {

// The file is mapped rather than read: of a program of megabytes only the headers and the version record are
// touched. Opened as the loader opens a running program, so the launcher's own file can be read while it runs.
std::string FileVersionOf(const std::wstring& path) {
  constexpr char kNoVersion[] = "0.0.0.0";
  const UniqueFile file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return kNoVersion;
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(file.get(), &size) || size.QuadPart == 0 ||
      static_cast<unsigned long long>(size.QuadPart) > SIZE_MAX)
    return kNoVersion;
  const UniqueKernelHandle mapping(CreateFileMappingW(file.get(), nullptr, PAGE_READONLY, 0, 0, nullptr));
  if (!mapping) return kNoVersion;
  const UniqueFileView view(MapViewOfFile(mapping.get(), FILE_MAP_READ, 0, 0, 0));
  if (!view) return kNoVersion;
  const PeFileVersion record = ReadPeFileVersion(
      std::string_view(static_cast<const char*>(view.get()), static_cast<size_t>(size.QuadPart)));
  return record.parts ? PeVersionText(*record.parts) : kNoVersion;
}

std::string GetExeFileVersion() { return FileVersionOf(ExecutablePath()); }

}  // namespace tarsel
