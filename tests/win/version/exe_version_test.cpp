#include "update/exe_version_win.h"

#include <gtest/gtest.h>

#include "support/win/wine_paths.h"

namespace tarsel {
namespace {

TEST(ExeFileVersion, ReadsTheFixedFileVersionOfTheBuiltProgram) {
  EXPECT_EQ(FileVersionOf(test::LauncherExe()), "1.0.0.2");
  EXPECT_EQ(FileVersionOf(test::NextLauncherExe()), TARSEL_NEXT_VERSION);
}

TEST(ExeFileVersion, WithoutAVersionRecordIsZero) {
  EXPECT_EQ(FileVersionOf(test::NoVersionExe()), "0.0.0.0");
  EXPECT_EQ(FileVersionOf(L"Z:\\no\\such\\file.exe"), "0.0.0.0");
  // The test program itself carries no version record, and GetExeFileVersion reads the running file.
  EXPECT_EQ(GetExeFileVersion(), "0.0.0.0");
}

TEST(ExeFileVersion, NumbersAreUnsigned16Bit) { EXPECT_EQ(FileVersionOf(test::WideVersionExe()), "65535.0.65535.1"); }

}  // namespace
}  // namespace tarsel
