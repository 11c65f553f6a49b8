// The release tools' own reader of version records, over the bytes of the real launchers, agrees with Windows.
#include "core/version/pe_version.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/temp_dir.h"
#include "support/win/wine_paths.h"
#include "update/exe_version_win.h"

namespace tarsel {
namespace {

TEST(ReadPeFileVersion, AgreesWithWindowsOnEveryLauncher) {
  std::vector<std::wstring> files = {test::LauncherExe(), test::NextLauncherExe(), test::WideVersionExe(),
                                     test::UnkeyedLauncherExe()};
  if (!test::I686LauncherExe().empty()) files.push_back(test::I686LauncherExe());
  for (const auto& file : files) {
    const PeFileVersion read = ReadPeFileVersion(test::ReadFileBytes(std::filesystem::path(file)));
    ASSERT_TRUE(read.parts.has_value()) << DescribePeVersionProblem(read.problem);
    EXPECT_EQ(PeVersionText(*read.parts), FileVersionOf(file));
  }
  const PeFileVersion none = ReadPeFileVersion(test::ReadFileBytes(std::filesystem::path(test::NoVersionExe())));
  EXPECT_FALSE(none.parts.has_value());
  EXPECT_EQ(none.problem, PeVersionProblem::kNoVersionRecord);
}

}  // namespace
}  // namespace tarsel
