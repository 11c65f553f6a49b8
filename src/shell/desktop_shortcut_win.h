// The shortcut to the launcher on the current user's desktop.
#pragma once

#include <string>

namespace tarsel {

// Writes <desktop>\<title>.lnk pointing at `target_path` (unquoted), with the target's folder as working
// directory, `title` as description and the target's first icon; arguments, show command and hot key keep the
// shell link's defaults. A file of that name is replaced. Needs COM on the calling thread.
// Throws Win32Error when the shell link object cannot be created or lacks IShellLinkW or IPersistFile. Every later
// failure goes unreported and leaves the shortcut missing or stale; without a desktop folder nothing is written.
void WriteDesktopShortcut(const std::wstring& target_path, const std::wstring& title);

}  // namespace tarsel
