// A file beside the launcher that cannot be written: the error box names it and the system's reason, the rest
// of the start-up work is skipped, and the login window opens all the same.
//
// Wine honours neither a folder's read-only attribute nor a folder's access list (both are set without error
// and ignored), and the tests run as root, for whom no file mode forbids a write: the unwritable ".ini" file is
// one that another process holds open without sharing, which Wine refuses as Windows does.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "platform_win/text.h"
#include "platform_win/unique_handle.h"
#include "platform_win/win32_error.h"
#include "support/recording_http_host.h"
#include "support/temp_dir.h"
#include "support/win/dialog_answerer.h"
#include "support/win/launcher_process.h"
#include "support/win/release_signing.h"
#include "support/win/whole_start.h"
#include "support/win/wine_paths.h"

namespace tarsel {
namespace {

namespace fs = std::filesystem;
using test::ScriptedAnswer;

constexpr char kLeftover[] = "left by an earlier start";

// Holds `path` open for reading and writing, shared with nobody, as a running program holds its file.
UniqueFile HoldExclusively(const fs::path& path) {
  test::WriteFileBytes(path, kLeftover);
  UniqueFile file(CreateFileW(path.wstring().c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) ThrowLastError("CreateFileW");
  return file;
}

class FileFailure : public test::WholeStartTest {
 protected:
  void SetUp() override {
    test::WholeStartTest::SetUp();
    exe_ = InstallCopyOf(test::LauncherExe());
  }
  // The box names the file by its full path and gives the system's reason.
  static void ExpectNamesTheFileAndTheReason(const test::AnsweredDialog& box, const fs::path& file, DWORD reason) {
    test::ExpectErrorBox(box);
    const std::wstring message = test::MessageOf(box);
    EXPECT_NE(message.find(L"\"" + file.wstring() + L"\""), std::wstring::npos) << Narrow(message);
    EXPECT_NE(message.find(Widen(SystemMessage(reason))), std::wstring::npos) << Narrow(message);
  }

  fs::path exe_;
};

TEST_F(FileFailure, ALockedUpdateFileGivesTheErrorBoxAndStartsNothing) {
  const std::string next_build = test::ReadFileBytes(test::NextLauncherExe());
  test::RecordingHttpHost host(
      {ScriptedAnswer::Ok(test::Manifest("1.0.0.3", test::SignRelease(test::TestReleaseKey(), "1.0.0.3", next_build))),
       ScriptedAnswer::Ok(next_build)});
  UseDownloadHost(host.address());
  const fs::path new_copy = test::NewCopyOf(exe_);
  UniqueFile held = HoldExclusively(new_copy);
  test::DialogAnswerer answerer(L"Tarsel登录器", IDOK);
  const test::LauncherProcess launcher = test::LauncherProcess::Start(exe_);

  const HWND login = launcher.WaitForLoginWindow();
  ASSERT_NE(login, nullptr);
  const auto answered = answerer.Answered();
  ASSERT_EQ(answered.size(), 2u);
  test::ExpectInformationBox(answered[0], L"检测到最新版本1.0.0.3，正在为您更新，请稍候！");
  ExpectNamesTheFileAndTheReason(answered[1], new_copy, ERROR_SHARING_VIOLATION);
  EXPECT_EQ(host.Requests().size(), 2u);
  EXPECT_TRUE(test::ProcessesShowingALoginWindow({launcher.id()}).empty());

  held.reset();
  EXPECT_EQ(test::ReadFileBytes(new_copy), kLeftover);
  EXPECT_EQ(test::CloseThroughHotSpot(launcher, login), 0u);
  // Once the launcher has ended: a shortcut is written only after the login window has shown.
  EXPECT_FALSE(fs::exists(shortcut()));
}

TEST_F(FileFailure, AManifestFileThatCannotBeWrittenGivesTheErrorBoxAndNothingMore) {
  test::RecordingHttpHost host({ScriptedAnswer::Ok(test::Manifest("1.0.0.3"))});
  UseDownloadHost(host.address());
  const fs::path manifest_file = exe_.wstring() + L".ini";
  UniqueFile held = HoldExclusively(manifest_file);
  test::DialogAnswerer answerer(L"Tarsel登录器", IDOK);
  const test::LauncherProcess launcher = test::LauncherProcess::Start(exe_);

  const HWND login = launcher.WaitForLoginWindow();
  ASSERT_NE(login, nullptr);
  const auto answered = answerer.Answered();
  ASSERT_EQ(answered.size(), 1u);  // no version compared, so no notice
  ExpectNamesTheFileAndTheReason(answered[0], manifest_file, ERROR_SHARING_VIOLATION);
  EXPECT_EQ(host.Requests().size(), 1u);
  EXPECT_FALSE(fs::exists(test::NewCopyOf(exe_)));

  held.reset();
  EXPECT_EQ(test::ReadFileBytes(manifest_file), kLeftover);
  EXPECT_EQ(test::CloseThroughHotSpot(launcher, login), 0u);
  // Once the launcher has ended: a shortcut is written only after the login window has shown.
  EXPECT_FALSE(fs::exists(shortcut()));
}

}  // namespace
}  // namespace tarsel
