// An update that fails after the player was told of it: the new executable's download breaks off, or the new
// copy cannot start. Either way the player keeps a launcher that works, and nothing of the old one is lost.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>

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
using test::LauncherProcess;
using test::ScriptedAnswer;

constexpr wchar_t kNotice[] = L"检测到最新版本1.0.0.3，正在为您更新，请稍候！";
constexpr char kLeftover[] = "left by an earlier update";

class FailedHandOver : public test::WholeStartTest {
 protected:
  void SetUp() override {
    test::WholeStartTest::SetUp();
    exe_ = InstallCopyOf(test::LauncherExe());
    old_build_ = test::ReadFileBytes(exe_);
    new_copy_ = test::NewCopyOf(exe_);
  }

  fs::path exe_;
  std::string old_build_;
  fs::path new_copy_;
};

struct BrokenDownload {
  const char* name;
  ScriptedAnswer answer;
};

class BrokenDownloadAfterTheNotice : public FailedHandOver, public ::testing::WithParamInterface<BrokenDownload> {};

TEST_P(BrokenDownloadAfterTheNotice, SaysSoAndLeavesEverythingAsItWas) {
  const std::string next_build = test::ReadFileBytes(test::NextLauncherExe());
  test::RecordingHttpHost host(
      {ScriptedAnswer::Ok(test::Manifest("1.0.0.3", test::SignRelease(test::TestReleaseKey(), "1.0.0.3", next_build))),
       GetParam().answer});
  UseDownloadHost(host.address());
  test::WriteFileBytes(new_copy_, kLeftover);
  test::DialogAnswerer answerer(test::kLauncherTitle, IDOK);
  const LauncherProcess launcher = LauncherProcess::Start(exe_);

  const HWND login = launcher.WaitForLoginWindow();
  ASSERT_NE(login, nullptr);
  const auto answered = answerer.Answered();
  ASSERT_EQ(answered.size(), 2u);
  test::ExpectInformationBox(answered[0], kNotice);
  test::ExpectInformationBox(answered[1], L"网络出错!");
  ASSERT_EQ(host.Requests().size(), 2u);
  EXPECT_EQ(host.Requests()[1].bytes, test::LauncherRequest(host, test::kExecutablePath));

  // Nothing written, nothing started, nothing lost: the launcher, the earlier file beside it, no shortcut.
  EXPECT_EQ(test::ReadFileBytes(exe_), old_build_);
  EXPECT_EQ(test::ReadFileBytes(new_copy_), kLeftover);
  EXPECT_FALSE(fs::exists(exe_.wstring() + L".ini"));
  EXPECT_EQ(test::ProcessesRunningFrom(LauncherFolder()), std::vector<DWORD>{launcher.id()});

  EXPECT_EQ(test::CloseThroughHotSpot(launcher, login), 0u);
  // Once the launcher has ended: a shortcut is written only after the login window has shown.
  EXPECT_FALSE(fs::exists(shortcut()));
}

ScriptedAnswer BrokenOff() {
  ScriptedAnswer answer = ScriptedAnswer::Raw("HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\nMZ only the start");
  answer.reset_after = true;
  return answer;
}

INSTANTIATE_TEST_SUITE_P(
    Downloads, BrokenDownloadAfterTheNotice,
    ::testing::Values(
        BrokenDownload{"NotFound", ScriptedAnswer::Raw("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n")},
        BrokenDownload{"Redirected", ScriptedAnswer::Raw("HTTP/1.1 302 Found\r\nLocation: /elsewhere.exe\r\n"
                                                         "Content-Length: 0\r\n\r\n")},
        BrokenDownload{"BrokenOff", BrokenOff()}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

// A genuinely signed release file that is no program (an operator's broken upload) is refused before it is written
// or started: the player is told, the launcher opens its login window as after any refused release, and its files
// stay as they were, the one left beside it by an earlier update included.
TEST_F(FailedHandOver, ANewCopyThatCannotStartIsNeverWrittenOrStarted) {
  const std::string not_a_program = "not a program for this system\n";
  const std::string offer = test::Manifest("1.0.0.3", test::SignRelease(test::TestReleaseKey(), "1.0.0.3", not_a_program));
  test::RecordingHttpHost host({ScriptedAnswer::Ok(offer), ScriptedAnswer::Ok(not_a_program)});
  UseDownloadHost(host.address());
  test::WriteFileBytes(new_copy_, kLeftover);
  test::DialogAnswerer answerer(test::kLauncherTitle, IDOK);
  const LauncherProcess launcher = LauncherProcess::Start(exe_);

  const HWND login = launcher.WaitForLoginWindow();
  ASSERT_NE(login, nullptr);
  const auto answered = test::WaitForAnswers(answerer, 2);
  ASSERT_EQ(answered.size(), 2u);
  test::ExpectInformationBox(answered[0], kNotice);
  test::ExpectInformationBox(answered[1], L"更新文件校验失败!");
  EXPECT_EQ(test::ProcessesRunningFrom(LauncherFolder()), std::vector<DWORD>{launcher.id()});
  EXPECT_EQ(test::ReadFileBytes(exe_), old_build_);
  EXPECT_EQ(test::ReadFileBytes(new_copy_), kLeftover);
  EXPECT_FALSE(fs::exists(exe_.wstring() + L".ini"));
  EXPECT_EQ(test::CloseThroughHotSpot(launcher, login), 0u);
  // Once the launcher has ended: a shortcut is written only after the login window has shown.
  EXPECT_FALSE(fs::exists(shortcut()));
}

}  // namespace
}  // namespace tarsel
