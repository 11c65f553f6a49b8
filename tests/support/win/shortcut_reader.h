// Reads a shortcut file back two ways: through the shell link object, and from the file's own header.
//
// Wine 8's shell link loads two fields lossily, hence the second way: GetPath returns the target from the link's
// ANSI path (Chinese turns into "?"), while the item list, which the shell opens, keeps it whole; and Load never
// restores the show command (GetShowCmd always answers SW_SHOWNORMAL), which the header holds at its documented
// place.
#pragma once

#include <windows.h>

#include <shlobj.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "platform_win/com_ptr.h"

namespace tarsel::test {

struct ShortcutFields {
  std::wstring target;      // through the item list
  std::wstring raw_target;  // through GetPath
  std::wstring working_directory;
  std::wstring description;
  std::wstring icon_file;
  int icon_index = -1;
  std::wstring arguments;
  int show_command = -1;
  WORD hot_key = 0xFFFF;
  // From the file: the ShellLinkHeader's LinkFlags, ShowCommand and HotKey.
  uint32_t file_flags = 0;
  uint32_t file_show_command = 0;
  uint16_t file_hot_key = 0xFFFF;
};

// LinkFlags bits of the shell link format.
constexpr uint32_t kHasName = 0x04;
constexpr uint32_t kHasWorkingDir = 0x10;
constexpr uint32_t kHasArguments = 0x20;
constexpr uint32_t kHasIconLocation = 0x40;

// A new, empty shell link object.
ComPtr<IShellLinkW> NewShellLink();

ShortcutFields ReadShortcut(const std::filesystem::path& file);

}  // namespace tarsel::test
