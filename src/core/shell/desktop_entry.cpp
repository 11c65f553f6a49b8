#include "core/shell/desktop_entry.h"

namespace tarsel {
namespace {

// The escapes of a "string" value: a backslash and the characters a one-line value cannot hold.
std::string StringValue(std::string_view text) {
  std::string value;
  for (const char c : text) {
    switch (c) {
      case '\\':
        value += "\\\\";
        break;
      case '\n':
        value += "\\n";
        break;
      case '\t':
        value += "\\t";
        break;
      case '\r':
        value += "\\r";
        break;
      default:
        value += c;
    }
  }
  // A value's leading blank would be dropped by every reader.
  if (!value.empty() && value.front() == ' ') value.replace(0, 1, "\\s");
  return value;
}

}  // namespace

std::string ExecArgument(std::string_view argument) {
  std::string quoted = "\"";
  for (const char c : argument) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
    if (c == '%') quoted += '%';
    quoted += c;
  }
  quoted += '"';
  return StringValue(quoted);
}

std::string DesktopEntryText(const DesktopEntry& entry) {
  std::string text = "[Desktop Entry]\n";
  text += "Type=Application\n";
  text += "Name=" + StringValue(entry.name) + "\n";
  text += "Exec=" + ExecArgument(entry.executable) + "\n";
  text += "Path=" + StringValue(entry.folder) + "\n";
  text += "Icon=" + StringValue(entry.icon) + "\n";
  text += "StartupWMClass=" + StringValue(entry.window_class) + "\n";
  text += "Terminal=false\n";
  text += "Categories=Game;\n";
  return text;
}

std::optional<std::string> DesktopFolderFromUserDirs(std::string_view user_dirs, std::string_view home) {
  constexpr std::string_view kKey = "XDG_DESKTOP_DIR=";
  std::optional<std::string> folder;
  while (!user_dirs.empty()) {
    const size_t end = user_dirs.find('\n');
    std::string_view line = user_dirs.substr(0, end);
    user_dirs.remove_prefix(end == std::string_view::npos ? user_dirs.size() : end + 1);
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t' || line.back() == '\r')) line.remove_suffix(1);
    if (!line.starts_with(kKey)) continue;
    line.remove_prefix(kKey.size());
    if (line.size() < 2 || line.front() != '"' || line.back() != '"') continue;
    line = line.substr(1, line.size() - 2);
    // The file is written for a shell: \ escapes the next character inside the quotes.
    std::string value;
    for (size_t i = 0; i < line.size(); ++i) {
      if (line[i] == '\\' && i + 1 < line.size()) ++i;
      value += line[i];
    }
    if (value.starts_with("$HOME/") || value == "$HOME") {
      folder = std::string(home) + value.substr(5);
    } else if (value.starts_with("/")) {
      folder = value;
    }
    // The last assignment wins, as it would in the shell that reads the file.
  }
  // The home folder itself is how a user turns the desktop folder off.
  if (folder && (*folder == home || *folder == std::string(home) + "/")) return std::string();
  return folder;
}

std::string FolderOf(std::string_view path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) return {};
  if (slash == 0) return "/";
  return std::string(path.substr(0, slash));
}

}  // namespace tarsel
