// The built Linux launcher as a process of its own, started the way a player's desktop starts it, with the test's
// hosts and a home folder the test chooses (so a second start can find what the first one kept).
#pragma once

#include <sys/types.h>

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tarsel::test {

class LauncherProcess {
 public:
  // Starts TARSEL_LAUNCHER_PROGRAM with these variables set on top of the test's own environment; its output goes
  // to `log_file`.
  LauncherProcess(const std::map<std::string, std::string>& environment, const std::string& log_file);
  // Runs `command` (a program's path and its arguments: a copy of the launcher, or a wrapper that starts one)
  // the same way.
  LauncherProcess(const std::vector<std::string>& command, const std::map<std::string, std::string>& environment,
                  const std::string& log_file);
  // Ends the process (SIGTERM, then SIGKILL) if it still runs.
  ~LauncherProcess();
  LauncherProcess(const LauncherProcess&) = delete;
  LauncherProcess& operator=(const LauncherProcess&) = delete;

  pid_t pid() const { return pid_; }
  bool running();
  // The exit code once the process has ended within `timeout`; nullopt when it still runs or died of a signal.
  std::optional<int> WaitForExit(std::chrono::milliseconds timeout);

 private:
  pid_t pid_ = -1;
  std::optional<int> status_;
};

// The environment of a launcher whose home and XDG folders lie under `home`.
std::map<std::string, std::string> HomeEnvironment(const std::string& home);

}  // namespace tarsel::test
