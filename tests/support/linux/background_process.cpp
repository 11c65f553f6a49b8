#include "support/linux/background_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace tarsel::test {
namespace {

std::vector<std::string> EnvironmentOf(const std::map<std::string, std::string>& overrides,
                                       const std::vector<std::string>& removed) {
  std::map<std::string, std::string> all;
  for (char** e = environ; *e; ++e) {
    const char* eq = std::strchr(*e, '=');
    if (eq) all[std::string(*e, static_cast<size_t>(eq - *e))] = eq + 1;
  }
  for (const std::string& name : removed) all.erase(name);
  for (const auto& [name, value] : overrides) all[name] = value;
  std::vector<std::string> entries;
  for (const auto& [name, value] : all) entries.push_back(name + "=" + value);
  return entries;
}

}  // namespace

BackgroundProcess::BackgroundProcess(const std::vector<std::string>& command, const Options& options)
    : log_file_(options.log_file) {
  if (command.empty()) throw std::invalid_argument("no command");
  const std::vector<std::string> entries = EnvironmentOf(options.environment, options.removed);
  std::vector<char*> envp;
  for (const std::string& e : entries) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  std::vector<char*> argv;
  for (const std::string& part : command) argv.push_back(const_cast<char*>(part.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log_file_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  if (!options.fd3_file.empty())
    posix_spawn_file_actions_addopen(&actions, 3, options.fd3_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
  posix_spawnattr_setpgroup(&attributes, 0);
  // A program that is not there is a failure of the test, never a skip.
  const int failed = posix_spawnp(&pid_, argv[0], &actions, &attributes, argv.data(), envp.data());
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  if (failed) throw std::runtime_error("cannot start " + command[0] + ": " + std::strerror(failed));
}

BackgroundProcess::~BackgroundProcess() {
  if (running()) {
    kill(-pid_, SIGTERM);
    if (!WaitForExit(std::chrono::seconds(5)) && running()) {
      kill(-pid_, SIGKILL);
      WaitForExit(std::chrono::seconds(5));
    }
  }
  // What the program started may outlive it (a session bus, a helper); the group goes with it.
  kill(-pid_, SIGKILL);
}

bool BackgroundProcess::running() {
  if (status_) return false;
  int status = 0;
  if (waitpid(pid_, &status, WNOHANG) != pid_) return true;
  status_ = status;
  return false;
}

std::optional<int> BackgroundProcess::WaitForExit(std::chrono::milliseconds timeout) {
  const auto until = std::chrono::steady_clock::now() + timeout;
  while (running() && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  if (!status_ || !WIFEXITED(*status_)) return std::nullopt;
  return WEXITSTATUS(*status_);
}

std::chrono::microseconds BackgroundProcess::CpuTime() const {
  std::ifstream in("/proc/" + std::to_string(pid_) + "/stat");
  const std::string line((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The name in parentheses may hold blanks: the fields are counted after its closing one.
  const size_t after = line.rfind(')');
  if (after == std::string::npos) return std::chrono::microseconds(0);
  std::istringstream fields(line.substr(after + 2));
  std::string field;
  long long utime = 0, stime = 0;
  // Fields 3 to 15 of the file: state, ..., utime (14), stime (15).
  for (int index = 3; index <= 15 && fields >> field; ++index) {
    if (index == 14) utime = std::stoll(field);
    if (index == 15) stime = std::stoll(field);
  }
  const long ticks = sysconf(_SC_CLK_TCK);
  return std::chrono::microseconds((utime + stime) * 1000000LL / ticks);
}

}  // namespace tarsel::test
