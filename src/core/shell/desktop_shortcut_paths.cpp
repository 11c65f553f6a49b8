#include "core/shell/desktop_shortcut_paths.h"

namespace tarsel {

std::wstring FolderPart(std::wstring_view path) {
  const size_t last = path.find_last_of(L"\\:");
  return last == std::wstring_view::npos ? std::wstring() : std::wstring(path.substr(0, last + 1));
}

std::optional<std::wstring> DesktopShortcutFile(std::wstring_view desktop_folder, std::wstring_view title) {
  if (desktop_folder.empty()) return std::nullopt;
  std::wstring file(desktop_folder);
  file += L'\\';
  file += title;
  file += L".lnk";
  return file;
}

}  // namespace tarsel
