// The bounded run of a downloaded program that the Linux launcher asks for its version: only a program that ends
// well within the limit gives an answer, and none of its processes outlives the question.
#include "platform_linux/program_output.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include "support/temp_dir.h"

namespace tarsel {
namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;

struct RunCase {
  const char* name;
  std::string script;  // "%D" stands for the test's folder
  std::optional<std::string> answer;
};

class ProgramOutputTable : public ::testing::TestWithParam<RunCase> {};

std::string Expand(std::string text, const std::string& folder) {
  for (size_t at; (at = text.find("%D")) != std::string::npos;) text.replace(at, 2, folder);
  return text;
}

// Whether the process named in `pid_file` still runs a moment later: a killed process takes that moment to go.
bool StillRuns(const std::string& pid_file) {
  std::string pid = test::ReadFileBytes(pid_file);
  while (!pid.empty() && pid.back() == '\n') pid.pop_back();
  const fs::path stat = "/proc/" + pid + "/stat";
  const auto runs = [&] { return fs::exists(stat) && test::ReadFileBytes(stat).find(") Z ") == std::string::npos; };
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  while (runs()) {
    if (std::chrono::steady_clock::now() > end) return true;
    std::this_thread::sleep_for(milliseconds(10));
  }
  return false;
}

TEST_P(ProgramOutputTable, AnswersOnlyForAWellEndedRun) {
  test::TempDir folder("tarsel 版本");
  const fs::path program = folder.path() / "new program";
  test::WriteFileBytes(program, Expand(GetParam().script, folder.path().string()));
  fs::permissions(program, fs::perms::owner_all);
  const auto started = std::chrono::steady_clock::now();
  EXPECT_EQ(OutputOfProgram(program.string(), {"--version"}, milliseconds(1500), 64), GetParam().answer);
  EXPECT_LT(std::chrono::steady_clock::now() - started, milliseconds(5000));
  for (const auto& entry : fs::directory_iterator(folder.path())) {
    if (entry.path().extension() == ".pid") {
      EXPECT_FALSE(StillRuns(entry.path())) << entry.path().filename();
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, ProgramOutputTable,
    ::testing::Values(
        RunCase{"Answers", "#!/bin/sh\n[ \"$1\" = --version ] && echo 1.0.0.3\n", "1.0.0.3\n"},
        RunCase{"AnswersNothing", "#!/bin/sh\n", ""},
        RunCase{"StandardInputIsEmpty", "#!/bin/sh\ncat\necho done\n", "done\n"},
        RunCase{"Fails", "#!/bin/sh\necho 1.0.0.3\nexit 3\n", std::nullopt},
        RunCase{"Crashes", "#!/bin/sh\necho 1.0.0.3\nkill -SEGV $$\n", std::nullopt},
        RunCase{"PrintsTooMuch", "#!/bin/sh\nwhile :; do echo 1.0.0.3; done\n", std::nullopt},
        RunCase{"Hangs", "#!/bin/sh\necho $$ > '%D/shell.pid'\nexec sleep 600\n", std::nullopt},
        RunCase{"ClosesItsOutputAndHangs", "#!/bin/sh\necho $$ > '%D/shell.pid'\nexec >&-\nexec sleep 600\n",
                std::nullopt},
        // What it started in its group goes with it, also when it answered well.
        RunCase{"LeavesAProcessBehind",
                "#!/bin/sh\nsleep 600 >/dev/null &\necho $! > '%D/sleeper.pid'\necho 1.0.0.3\n", "1.0.0.3\n"},
        RunCase{"NotAProgram", "just text\n", std::nullopt}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

// The launcher holds sockets, pipes and files that GLib, GTK and the engine open without close-on-exec; the new
// program (and whatever it leaves running) must hold none of them: standard input, output and error alone.
TEST(ProgramOutput, TheProgramGetsTheStandardDescriptorsAlone) {
  test::TempDir folder;
  const fs::path program = folder.path() / "new program";
  // ls reads the folder through a descriptor of its own, the lowest free one: 3 when nothing else is open.
  test::WriteFileBytes(program, "#!/bin/sh\nexec ls /proc/self/fd\n");
  fs::permissions(program, fs::perms::owner_all);
  const int file = ::open(program.c_str(), O_RDONLY);
  int pipe_ends[2] = {-1, -1};
  ASSERT_EQ(::pipe(pipe_ends), 0);
  const int socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(file, 0);
  ASSERT_GE(socket, 0);
  EXPECT_EQ(OutputOfProgram(program.string(), {"--version"}, milliseconds(3000), 256),
            std::optional<std::string>("0\n1\n2\n3\n"));
  for (int fd : {file, pipe_ends[0], pipe_ends[1], socket}) ::close(fd);
}

TEST(ProgramOutput, AFileThatIsNotThereGivesNoAnswer) {
  test::TempDir folder;
  EXPECT_EQ(OutputOfProgram((folder.path() / "gone").string(), {}, milliseconds(1000), 64), std::nullopt);
}

}  // namespace
}  // namespace tarsel
