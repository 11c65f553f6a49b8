/*
 * Runs shell commands through popen and collects their merged output until the pipe closes.
 */
#include <sys/wait.h>

#include <cstdio>

#include "support/machine_command.h"

namespace tarsel::test {

MachineCommandResult RunMachineCommand(const std::string& command) {
  MachineCommandResult result;
  // The parentheses make 2>&1 cover the whole command: in "a; b" both write to the pipe.
  FILE* pipe = popen(("(" + command + ") 2>&1").c_str(), "r");
  if (pipe == nullptr) return result;
  char buffer[4096];
  size_t got = 0;
  while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) result.output.append(buffer, got);
  const int status = pclose(pipe);
  result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

std::filesystem::path LocalPathOf(const std::string& machine_path) { return machine_path; }

}  // namespace tarsel::test
