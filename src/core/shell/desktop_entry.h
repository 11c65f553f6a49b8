// The freedesktop desktop entry that puts the Linux launcher on the desktop and in the application menu, and
// where the user's folders for it are.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tarsel {

struct DesktopEntry {
  std::string name;          // "Name", the application title
  std::string executable;    // the program "Exec" starts, an absolute path
  std::string folder;        // "Path", the folder it starts in
  std::string icon;          // "Icon", the icon's name in the icon theme
  std::string window_class;  // "StartupWMClass", the class of the program's windows (X11 WM_CLASS, Wayland app id)
};

// The whole file: [Desktop Entry] with Type=Application, Name, Exec, Path, Icon, StartupWMClass, Terminal=false
// and Categories=Game;, every value written by the Desktop Entry rules for its type.
std::string DesktopEntryText(const DesktopEntry& entry);

// One argument of an "Exec" value: quoted whole, with ", `, $ and \ escaped inside the quotes, % doubled so that
// no field code is read into it, then written as a string value (\ doubled, line breaks and tabs escaped).
std::string ExecArgument(std::string_view argument);

// The value of XDG_DESKTOP_DIR in the text of a user-dirs.dirs file ("$HOME/..." or an absolute path, in double
// quotes), with $HOME replaced by `home`; nullopt when the file does not name one, and an empty text when it
// names the home folder itself, which is how a user turns the desktop folder off.
std::optional<std::string> DesktopFolderFromUserDirs(std::string_view user_dirs, std::string_view home);

// The folder of a path: everything before its last "/" ("/" itself for a file at the root).
std::string FolderOf(std::string_view path);

}  // namespace tarsel
