#include "shell/desktop_entry_linux.h"

#include <sys/stat.h>

#include "app/environment.h"
#include "core/text/texts.h"
#include "core/shell/desktop_entry.h"
#include "platform_linux/files.h"

namespace tarsel {
namespace {

constexpr char kIconFileName[] = "tarsel.png";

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

// The icon goes where icon themes look for an application's own icons; it is written only when it is not
// already there as it should be.
std::string PutIcon(const std::string& data_folder, std::span<const uint8_t> png) {
  const std::string folder = data_folder + "/icons/hicolor/32x32/apps";
  const std::string file = folder + "/" + kIconFileName;
  const std::string_view bytes(reinterpret_cast<const char*>(png.data()), png.size());
  std::string present;
  if (!ReadWholeFile(file, present) || present != bytes) {
    CreateFolders(folder);
    ReplaceFileWhole(file, bytes, 0644);
  }
  return file;
}

}  // namespace

void WriteDesktopEntries(const std::string& executable_path) {
  WriteDesktopEntries(executable_path, ApplicationIconPng());
}

void WriteDesktopEntries(const std::string& executable_path, std::span<const uint8_t> icon_png) {
  const std::string data_folder = BaseFolder("XDG_DATA_HOME", ".local/share");
  const DesktopEntry entry{kApplicationTitle, executable_path, FolderOf(executable_path),
                           PutIcon(data_folder, icon_png)};
  const std::string text = DesktopEntryText(entry);
  const std::string file_name = std::string(kApplicationTitle) + ".desktop";

  const std::string menu_folder = data_folder + "/applications";
  CreateFolders(menu_folder);
  ReplaceFileWhole(menu_folder + "/" + file_name, text, 0644);
  // Desktops start a launcher from the desktop folder only once it is executable, as a sign that the user
  // trusts it.
  const std::string desktop = DesktopFolder();
  if (!desktop.empty()) ReplaceFileWhole(desktop + "/" + file_name, text, 0755);
}

}  // namespace tarsel
