#include "update/exe_version_win.h"

#include <windows.h>

#include <vector>

#include "core/version/version_compare.h"
#include "platform_win/exe_path.h"

namespace tarsel {

std::string FileVersionOf(const std::wstring& path) {
  constexpr char kNoVersion[] = "0.0.0.0";
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &ignored);
  if (size == 0) return kNoVersion;
  std::vector<unsigned char> record(size);
  if (!GetFileVersionInfoW(path.c_str(), 0, size, record.data())) return kNoVersion;
  void* block = nullptr;
  UINT length = 0;
  if (!VerQueryValueW(record.data(), L"\\", &block, &length) || length < sizeof(VS_FIXEDFILEINFO)) return kNoVersion;
  const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(block);
  return FormatFileVersion(fixed->dwFileVersionMS, fixed->dwFileVersionLS);
}

std::string GetExeFileVersion() { return FileVersionOf(ExecutablePath()); }

}  // namespace tarsel
