// A program a test runs beside itself for as long as it needs it (an X server, a window manager, a compositor, the
// launcher), in a process group of its own so that whatever it starts ends with it, its output in a log file.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tarsel::test {

class BackgroundProcess {
 public:
  struct Options {
    std::map<std::string, std::string> environment;  // set on top of the test's own environment
    std::vector<std::string> removed;                 // names taken out of it
    std::string log_file;                             // standard output and error
    std::string fd3_file;                             // when set, descriptor 3 writes to this file (Xvfb -displayfd 3)
  };
  // Runs `command` (the program's path or name, found on PATH, and its arguments).
  BackgroundProcess(const std::vector<std::string>& command, const Options& options);
  // Ends the whole group (SIGTERM, then SIGKILL) if it still runs.
  ~BackgroundProcess();
  BackgroundProcess(const BackgroundProcess&) = delete;
  BackgroundProcess& operator=(const BackgroundProcess&) = delete;

  pid_t pid() const { return pid_; }
  const std::string& log_file() const { return log_file_; }
  bool running();
  // The exit code once the process has ended within `timeout`; nullopt when it still runs or died of a signal.
  std::optional<int> WaitForExit(std::chrono::milliseconds timeout);
  // The processor time the process itself has used so far (user and kernel), from /proc.
  std::chrono::microseconds CpuTime() const;

 private:
  pid_t pid_ = -1;
  std::string log_file_;
  std::optional<int> status_;
};

}  // namespace tarsel::test
