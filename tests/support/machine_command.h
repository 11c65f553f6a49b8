// Programs of this machine (Linux) run from a test program of either platform: natively, or from under Wine, which
// starts them through its drive Z: (support/win/x11_tools.h). The test servers the HTTPS tests need (nginx) and the
// openssl command are such programs.
#pragma once

#include <filesystem>
#include <string>

namespace tarsel::test {

struct MachineCommandResult {
  int exit_code = -1;
  std::string output;  // stdout and stderr
};

// Runs `command` with /bin/sh -c and waits for it to end.
MachineCommandResult RunMachineCommand(const std::string& command);

// A path of this machine ("/tmp/x") as this test program opens it: itself natively, "Z:\tmp\x" under Wine.
std::filesystem::path LocalPathOf(const std::string& machine_path);

// `text` quoted for /bin/sh.
std::string ShellQuoted(const std::string& text);

}  // namespace tarsel::test
