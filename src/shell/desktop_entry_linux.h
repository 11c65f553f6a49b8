// The Linux launcher on the player's desktop and in the desktop's application menu.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace tarsel {

// Writes the desktop entry "<application title>.desktop" for the launcher at `executable_path` into the user's
// desktop folder (XDG_DESKTOP_DIR of user-dirs.dirs, else ~/Desktop; nothing there when that folder does not
// exist) as an executable file, and into the XDG data folder's applications/, after putting the launcher's
// icon under the data folder's icons/hicolor/32x32/apps. Each file is written whole and replaces an entry of
// the same name; other files are left alone. Throws FileWriteError naming a file that cannot be written.
void WriteDesktopEntries(const std::string& executable_path);

// The same with the icon's PNG file given.
void WriteDesktopEntries(const std::string& executable_path, std::span<const uint8_t> icon_png);

// The launcher's icon, 32 x 32, as the program carries it.
std::span<const uint8_t> ApplicationIconPng();

}  // namespace tarsel
