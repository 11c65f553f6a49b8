// The Linux launcher on the player's desktop and in the desktop's application menu.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace tarsel {

// The class of the launcher's windows, the same whatever the program's file is called: X11's WM_CLASS (name and
// class) and the Wayland application id. Docks and task bars find the desktop entry of a running window by it
// (the entry's StartupWMClass).
inline constexpr char kWindowClass[] = "tarsel";

// One size of the launcher's icon: a square PNG picture `size` pixels wide.
struct IconFile {
  int size;
  std::span<const uint8_t> png;
};

// Writes the desktop entry "<application title>.desktop" for the launcher at `executable_path` into the user's
// desktop folder (XDG_DESKTOP_DIR of user-dirs.dirs, else ~/Desktop; nothing there when that folder does not
// exist) as an executable file, and into the XDG data folder's applications/, after putting the launcher's
// icon, at every size the program carries, into the user's hicolor icon theme (the data folder's
// icons/hicolor/<n>x<n>/apps/tarsel.png); the entry names the icon by its name. Each file is written whole and
// replaces one of the same name; an icon is written only when it is not there as it should be; other files are
// left alone. Throws FileWriteError naming a file that cannot be written.
void WriteDesktopEntries(const std::string& executable_path);

// The same with the icon's sizes given.
void WriteDesktopEntries(const std::string& executable_path, std::span<const IconFile> icons);

}  // namespace tarsel
