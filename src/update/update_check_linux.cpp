// The Linux half of the update check: the manifest is read in memory, and the new program takes over in place. A
// running program's file can be replaced on Linux, so the verified download is renamed over the launcher's own
// file (at every moment that name holds a whole, verified program) and executed with the same arguments; no
// second process and no "updateversion" run are needed.
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <vector>

#include "core/text/ini_reader.h"
#include "core/text/texts.h"
#include "core/update/new_copy_check.h"
#include "core/update/release_signature.h"
#include "platform_linux/descriptors.h"
#include "platform_linux/exe_path.h"
#include "platform_linux/files.h"
#include "platform_linux/program_output.h"
#include "services/startup_trace.h"
#include "update/update_check.h"
#include "update/update_limits.h"

namespace tarsel {
namespace {

// "a.b.c.d" and a line end is at most 24 bytes; anything much longer is not a version.
constexpr size_t kMaxVersionAnswer = 256;

// The arguments this process was started with, as the kernel keeps them.
std::vector<std::string> OwnArguments() {
  std::string command_line;
  if (!ReadWholeFile("/proc/self/cmdline", command_line)) return {};
  std::vector<std::string> arguments;
  size_t start = 0;
  while (start < command_line.size()) {
    const size_t end = command_line.find('\0', start);
    arguments.push_back(command_line.substr(start, end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return arguments;
}

}  // namespace

extern const ReleasePaths kReleasePaths{"/velmora/kfd_brevik/linux-x86_64/app.ini",
                                        "/velmora/kfd_brevik/linux-x86_64/brevik"};

ManifestValues ReadManifest(std::string body) {
  TARSEL_STARTUP_MARK("manifest fetched");
  ManifestValues values{ReadIniValue(body, "version", "currentversion"), {}};
  for (const char* name : kReleaseSignatureNames) values.signatures.push_back(ReadIniValue(body, "version", name));
  return values;
}

bool HandOverToNewCopy(http::BodyBuffer executable, std::string_view offered_version, const std::function<void()>&) {
  const std::string self = ExecutablePath();
  {
    // Run from its temporary name first: only a program that starts and names the version offered takes the
    // launcher's name, so a broken upload can never stop the launcher from starting (and updating) again.
    StagedFile staged(self, executable, 0755);
    executable.Release();
    const std::optional<std::string> answer =
        OutputOfProgram(staged.temporary_path(), {"--version"}, kNewVersionAnswerLimit, kMaxVersionAnswer);
    if (!answer || !AnswerIsOfferedVersion(*answer, offered_version)) return false;
    staged.Install();
  }

  std::vector<std::string> arguments = OwnArguments();
  if (arguments.empty()) arguments.push_back(self);
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  // The new program starts with nothing of the old one but its arguments, its environment and its standard
  // streams.
  CloseOnExecAboveStandardError();
  ::execv(self.c_str(), argv.data());
  throw std::runtime_error(std::string(kCannotStartNewVersion) + " \"" + self + "\": " + std::strerror(errno));
}

}  // namespace tarsel
