#include "update/exe_version_win.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <vector>

#include "core/version/version_compare.h"
#include "platform_win/text.h"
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

// The system's own reading of a file's fixed file version, "0.0.0.0" when it finds none.
std::string SystemFileVersionOf(const std::wstring& path) {
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &ignored);
  if (size == 0) return "0.0.0.0";
  std::vector<unsigned char> record(size);
  if (!GetFileVersionInfoW(path.c_str(), 0, size, record.data())) return "0.0.0.0";
  void* block = nullptr;
  UINT length = 0;
  if (!VerQueryValueW(record.data(), L"\\", &block, &length) || length < sizeof(VS_FIXEDFILEINFO)) return "0.0.0.0";
  const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(block);
  return FormatFileVersion(fixed->dwFileVersionMS, fixed->dwFileVersionLS);
}

// The launcher reads versions from the file's bytes (so that it can read a download's before writing it): it must
// read what the system reads, on its own builds (PE32 and PE32+) and on the system's programs and libraries.
TEST(ExeFileVersion, ReadsWhatTheSystemReads) {
  for (const std::wstring& path : {test::LauncherExe(), test::NextLauncherExe(), test::WideVersionExe(),
                                   test::NoVersionExe(), test::I686LauncherExe()}) {
    EXPECT_EQ(FileVersionOf(path), SystemFileVersionOf(path)) << Narrow(path);
  }
  EXPECT_EQ(FileVersionOf(test::I686LauncherExe()), "1.0.0.2");
  wchar_t system[MAX_PATH] = {};
  ASSERT_GT(GetSystemDirectoryW(system, MAX_PATH), 0u);
  int with_record = 0;
  for (const wchar_t* name : {L"kernel32.dll", L"user32.dll", L"comctl32.dll", L"shell32.dll", L"ole32.dll",
                              L"wininet.dll", L"notepad.exe", L"cmd.exe", L"regedit.exe"}) {
    const std::wstring path = std::wstring(system) + L"\\" + name;
    const std::string expected = SystemFileVersionOf(path);
    EXPECT_EQ(FileVersionOf(path), expected) << Narrow(path);
    if (expected != "0.0.0.0") ++with_record;
  }
  EXPECT_GE(with_record, 5) << "the system's files carry version records to compare";
}

}  // namespace
}  // namespace tarsel
