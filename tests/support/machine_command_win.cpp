#include "support/machine_command.h"
#include "support/win/wine_paths.h"
#include "support/win/x11_tools.h"

namespace tarsel::test {

MachineCommandResult RunMachineCommand(const std::string& command) {
  const UnixResult ran = RunUnix(command);
  return {ran.exit_code, ran.output};
}

std::filesystem::path LocalPathOf(const std::string& machine_path) { return WinePath(machine_path); }

}  // namespace tarsel::test
