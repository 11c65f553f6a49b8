// The replacement run on real files, in this process: the command line decides whether it acts, the file name
// whether it moves anything, and an old file that stays undeletable is given up after the limit.
#include "update/replacement_run_win.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "platform_win/text.h"
#include "platform_win/unique_handle.h"
#include "support/temp_dir.h"

namespace tarsel {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr char kOldBuild[] = "old build";
constexpr char kNewBuild[] = "new build";
// Short enough for a test, long enough to be told from no pause at all.
constexpr ReplacementLimits kShortLimits{.first_pause = 150ms, .retry_pause = 20ms, .give_up_after = 500ms};

class ReplacementRun : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(folder_);
    test::WriteFileBytes(old_file_, kOldBuild);
    test::WriteFileBytes(new_copy_, kNewBuild);
  }
  static std::string CommandLine(const fs::path& exe, const std::string& arguments) {
    std::string line = "\"";
    line += Narrow(exe.wstring());
    line += '"';
    if (!arguments.empty()) line.append(" ").append(arguments);
    return line;
  }
  // Runs the step and says how long it took.
  std::chrono::milliseconds Run(const std::string& arguments, const fs::path& exe,
                                std::optional<std::wstring>& lasting) const {
    const auto start = Clock::now();
    lasting = RunReplacement(CommandLine(exe, arguments), exe.wstring(), kShortLimits);
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
  }
  void ExpectNothingMoved() const {
    EXPECT_EQ(test::ReadFileBytes(old_file_), kOldBuild);
    EXPECT_EQ(test::ReadFileBytes(new_copy_), kNewBuild);
  }

  test::TempDir dir_{"tarsel 替换"};
  fs::path folder_ = dir_.path() / L"塔瑟尔 游戏";
  fs::path old_file_ = folder_ / L"Tarsel 登录器.exe";
  fs::path new_copy_ = folder_ / L"Tarsel 登录器.exe_update.exe";
};

TEST(ReplacementLimitsTest, PauseATenthOfASecondBetweenAttemptsAndGiveUpAfterAMinute) {
  const ReplacementLimits limits;
  EXPECT_EQ(limits.first_pause, 100ms);
  EXPECT_EQ(limits.retry_pause, 100ms);
  EXPECT_EQ(limits.give_up_after, 60s);
}

// The first argument as Windows splits it, quotation marks removed, compared exactly.
TEST_F(ReplacementRun, TakesTheOldNameWhenTheFirstArgumentIsExactlyUpdateversion) {
  for (const char* arguments : {"updateversion", "\"updateversion\"", "\tupdateversion", "updateversion extra"}) {
    SCOPED_TRACE(arguments);
    SetUp();
    std::optional<std::wstring> lasting;
    EXPECT_GE(Run(arguments, new_copy_, lasting), kShortLimits.first_pause);
    EXPECT_EQ(lasting, old_file_.wstring());
    EXPECT_EQ(test::ReadFileBytes(old_file_), kNewBuild);
    EXPECT_FALSE(fs::exists(new_copy_));
  }
}

TEST_F(ReplacementRun, DoesNothingAndDoesNotPauseForAnyOtherFirstArgument) {
  for (const char* arguments : {"", "UpdateVersion", "UPDATEVERSION", "updateversion2", "-updateversion",
                                "\"updateversion \"", "other updateversion"}) {
    SCOPED_TRACE(arguments);
    std::optional<std::wstring> lasting;
    EXPECT_LT(Run(arguments, new_copy_, lasting), kShortLimits.first_pause);
    EXPECT_EQ(lasting, std::nullopt);
    ExpectNothingMoved();
  }
}

TEST_F(ReplacementRun, PausesButMovesNothingFromAFileWithoutTheExactSuffix) {
  const fs::path other_case = folder_ / L"Tarsel 登录器.exe_UPDATE.exe";
  test::WriteFileBytes(other_case, kNewBuild);
  for (const fs::path& exe : {old_file_, other_case}) {
    SCOPED_TRACE(Narrow(exe.wstring()));
    std::optional<std::wstring> lasting;
    EXPECT_GE(Run("updateversion", exe, lasting), kShortLimits.first_pause);
    EXPECT_EQ(lasting, std::nullopt);
    ExpectNothingMoved();
    EXPECT_EQ(test::ReadFileBytes(other_case), kNewBuild);
  }
}

TEST_F(ReplacementRun, MovesAtOnceWhenTheOldFileIsAlreadyGone) {
  fs::remove(old_file_);
  std::optional<std::wstring> lasting;
  Run("updateversion", new_copy_, lasting);
  EXPECT_EQ(lasting, old_file_.wstring());
  EXPECT_EQ(test::ReadFileBytes(old_file_), kNewBuild);
  EXPECT_FALSE(fs::exists(new_copy_));
}

UniqueFile HoldExclusively(const fs::path& path) {
  return UniqueFile(
      CreateFileW(path.wstring().c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
}

// The old process normally still runs at first: the step keeps trying until its file can go.
TEST_F(ReplacementRun, KeepsTryingUntilTheOldFileCanBeDeleted) {
  UniqueFile held = HoldExclusively(old_file_);
  ASSERT_TRUE(held);
  std::thread release([&] {
    std::this_thread::sleep_for(350ms);
    held.reset();
  });
  std::optional<std::wstring> lasting;
  const auto took = Run("updateversion", new_copy_, lasting);
  release.join();
  EXPECT_GE(took, 300ms);  // well past the first, failed attempt
  EXPECT_EQ(lasting, old_file_.wstring());
  EXPECT_EQ(test::ReadFileBytes(old_file_), kNewBuild);
  EXPECT_FALSE(fs::exists(new_copy_));
}

// An old file that never goes does not hold the new copy: after the limit it runs on from its own file.
TEST_F(ReplacementRun, GivesUpOnAnOldFileThatStaysUndeletable) {
  UniqueFile held = HoldExclusively(old_file_);
  ASSERT_TRUE(held);
  std::optional<std::wstring> lasting;
  const auto took = Run("updateversion", new_copy_, lasting);
  EXPECT_GE(took, kShortLimits.first_pause + kShortLimits.give_up_after);
  EXPECT_LT(took, kShortLimits.first_pause + kShortLimits.give_up_after + 1s);
  EXPECT_EQ(lasting, std::nullopt);
  held.reset();
  ExpectNothingMoved();
}

// A folder under the old name is no old file: nothing is deleted, and the move cannot take its place.
TEST_F(ReplacementRun, LeavesAFolderUnderTheOldNameAndRunsOnFromItsOwnFile) {
  fs::remove(old_file_);
  fs::create_directory(old_file_);
  std::optional<std::wstring> lasting;
  Run("updateversion", new_copy_, lasting);
  EXPECT_EQ(lasting, std::nullopt);
  EXPECT_TRUE(fs::is_directory(old_file_));
  EXPECT_EQ(test::ReadFileBytes(new_copy_), kNewBuild);
}

}  // namespace
}  // namespace tarsel
