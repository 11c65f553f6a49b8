#include "support/linux/launcher_process.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>

#include "platform_linux/exe_path.h"

namespace tarsel::test {

std::map<std::string, std::string> HomeEnvironment(const std::string& home) {
  for (const char* folder : {"", "/.local/share", "/.cache", "/.config", "/.local/state"})
    std::filesystem::create_directories(home + folder);
  return {{"HOME", home},
          {"XDG_DATA_HOME", home + "/.local/share"},
          {"XDG_CACHE_HOME", home + "/.cache"},
          {"XDG_CONFIG_HOME", home + "/.config"},
          {"XDG_STATE_HOME", home + "/.local/state"}};
}

LauncherProcess::LauncherProcess(const std::map<std::string, std::string>& environment, const std::string& log_file)
    : LauncherProcess(std::vector<std::string>{TARSEL_LAUNCHER_PROGRAM}, environment, log_file) {}

LauncherProcess::LauncherProcess(const std::vector<std::string>& command,
                                 const std::map<std::string, std::string>& environment, const std::string& log_file)
    : BackgroundProcess(command, {.environment = environment, .log_file = log_file}) {}

std::string VersionOf(const std::filesystem::path& program) {
  const std::string command = "'" + program.string() + "' --version";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return "";
  char line[64] = {};
  const bool read = std::fgets(line, sizeof line, pipe) != nullptr;
  pclose(pipe);
  std::string text = read ? line : "";
  while (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

std::vector<std::string> FilesIn(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<std::string> ProgramFolder() {
  std::vector<std::string> entries;
  for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(ExecutablePath()).parent_path()))
    entries.push_back(entry.path().filename().string() +
                      (entry.is_regular_file() ? " " + std::to_string(entry.file_size()) : ""));
  std::sort(entries.begin(), entries.end());
  return entries;
}

}  // namespace tarsel::test
