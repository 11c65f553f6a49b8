#include "shell/desktop_entry_linux.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <vector>

#include "core/shell/desktop_entry.h"
#include "core/text/texts.h"
#include "platform_linux/files.h"
#include "services/environment.h"
#include "shell/application_icon_linux.h"

namespace tarsel {
namespace {

std::string HomeFolder() { return EnvironmentValue("HOME").value_or(""); }

// An XDG base folder: the variable when it holds an absolute path, else the default under the home folder.
std::string BaseFolder(const char* variable, const char* under_home) {
  const auto value = EnvironmentValue(variable);
  if (value && value->starts_with("/")) return *value;
  return HomeFolder() + "/" + under_home;
}

// Empty when the user has no desktop folder.
std::string DesktopFolder() {
  std::string user_dirs;
  std::optional<std::string> named;
  if (ReadWholeFile(BaseFolder("XDG_CONFIG_HOME", ".config") + "/user-dirs.dirs", user_dirs))
    named = DesktopFolderFromUserDirs(user_dirs, HomeFolder());
  const std::string folder = named.value_or(HomeFolder() + "/Desktop");
  return !folder.empty() && IsFolder(folder) ? folder : std::string();
}

// True when `file` already holds `bytes` with `mode`: then it is left as it is, so a start normally writes nothing
// and waits for no disk.
bool AlreadyThere(const std::string& file, std::string_view bytes, mode_t mode) {
  struct stat status {};
  if (::stat(file.c_str(), &status) != 0 || (status.st_mode & 07777) != mode) return false;
  std::string present;
  return ReadWholeFile(file, present) && present == bytes;
}

// Writes one file whole, creating its folder first, unless it is already there as it should be; true when it wrote.
// A file that cannot be written is left out without a word, as the desktop shortcut's save on Windows is: nothing the
// player could do about it is worth a box at every start, and the other files are still written.
bool PutFile(const std::string& folder, const std::string& file, std::string_view bytes, mode_t mode) {
  if (AlreadyThere(file, bytes, mode)) return false;
  try {
    CreateFolders(folder);
    ReplaceFileWhole(file, bytes, mode);
    return true;
  } catch (const FileWriteError&) {
    return false;
  }
}

// The icons go where icon themes look for an application's own icons.
void PutIcons(const std::string& data_folder, std::span<const IconFile> icons) {
  const std::string theme = data_folder + "/icons/hicolor";
  bool changed = false;
  for (const IconFile& icon : icons) {
    const std::string size = std::to_string(icon.size);
    const std::string folder = theme + "/" + size + "x" + size + "/apps";
    const std::string file = folder + "/" + kApplicationIconName + ".png";
    const std::string_view bytes(reinterpret_cast<const char*>(icon.png.data()), icon.png.size());
    changed |= PutFile(folder, file, bytes, 0644);
  }
  // Icon theme readers (GTK, Qt) look again at a theme whose folder has a newer time than they last saw; a
  // changed file deep inside does not show there by itself.
  if (changed) utimensat(AT_FDCWD, theme.c_str(), nullptr, 0);
}

std::vector<IconFile> CarriedIcons() {
  std::vector<IconFile> icons;
  for (const int size : kApplicationIconSizes) icons.push_back({size, ApplicationIconPng(size)});
  return icons;
}

}  // namespace

void WriteDesktopEntries(const std::string& executable_path) { WriteDesktopEntries(executable_path, CarriedIcons()); }

void WriteDesktopEntries(const std::string& executable_path, std::span<const IconFile> icons) {
  const std::string data_folder = BaseFolder("XDG_DATA_HOME", ".local/share");
  PutIcons(data_folder, icons);
  const DesktopEntry entry{kApplicationTitle, executable_path, FolderOf(executable_path), kApplicationIconName,
                           kWindowClass};
  const std::string text = DesktopEntryText(entry);
  const std::string file_name = std::string(kApplicationTitle) + ".desktop";

  const std::string menu_folder = data_folder + "/applications";
  PutFile(menu_folder, menu_folder + "/" + file_name, text, 0644);
  // Desktops start a launcher from the desktop folder only once it is executable, as a sign that the user
  // trusts it. The folder is there already: a desktop folder that does not exist gets no entry.
  const std::string desktop = DesktopFolder();
  if (!desktop.empty()) PutFile(desktop, desktop + "/" + file_name, text, 0755);
}

}  // namespace tarsel
