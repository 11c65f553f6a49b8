// The few file operations the update needs, with the failures a player can be told about.
#pragma once

#include <string>
#include <string_view>

namespace tarsel {

// Creates or truncates `path` and writes exactly `bytes`. On failure nothing is left half-written (a file
// that was created is removed again) and Win32Error names the full path and the system's reason.
void WriteWholeFile(const std::wstring& path, std::string_view bytes);

// True when a file (not a folder) exists at `path`.
bool FileExists(const std::wstring& path);

}  // namespace tarsel
