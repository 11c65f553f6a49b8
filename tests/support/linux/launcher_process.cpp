#include "support/linux/launcher_process.h"

#include <filesystem>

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

}  // namespace tarsel::test
