// The built Linux launcher as a process of its own, started the way a player's desktop starts it, with the test's
// hosts and a home folder the test chooses (so a second start can find what the first one kept). Like every
// program a test runs beside itself, it has a process group of its own: its web processes end with it.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/linux/background_process.h"

namespace tarsel::test {

class LauncherProcess : public BackgroundProcess {
 public:
  // Starts TARSEL_LAUNCHER_PROGRAM with these variables set on top of the test's own environment; its output goes
  // to `log_file`.
  LauncherProcess(const std::map<std::string, std::string>& environment, const std::string& log_file);
  // Runs `command` (a program's path and its arguments: a copy of the launcher, or a wrapper that starts one)
  // the same way.
  LauncherProcess(const std::vector<std::string>& command, const std::map<std::string, std::string>& environment,
                  const std::string& log_file);
};

// The environment of a launcher whose home and XDG folders lie under `home`.
std::map<std::string, std::string> HomeEnvironment(const std::string& home);

// What a program prints for --version, its first line.
std::string VersionOf(const std::filesystem::path& program);

// The names in a folder, sorted.
std::vector<std::string> FilesIn(const std::filesystem::path& folder);

// Everything in the test program's own folder, each file with its size: the launcher's code runs from there, so
// an update it took, or a file it left or half wrote, shows here.
std::vector<std::string> ProgramFolder();

}  // namespace tarsel::test
