// The names the desktop shortcut is built from.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tarsel {

// The folder part of a Windows path: everything up to and including its last "\" or ":" (so a folder keeps its
// trailing backslash, and "C:file" gives "C:"); empty when the path has neither.
std::wstring FolderPart(std::wstring_view path);

// The shortcut's file: desktop folder + "\" + title + ".lnk". nullopt when the desktop folder is empty, that is,
// could not be determined: a relative name would put the shortcut wherever the current folder happens to be.
std::optional<std::wstring> DesktopShortcutFile(std::wstring_view desktop_folder, std::wstring_view title);

}  // namespace tarsel
