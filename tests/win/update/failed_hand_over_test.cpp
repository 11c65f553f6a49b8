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

constexpr wchar_t kTitle[] = L"Tarsel登录器";
constexpr wchar_t kNotice[] = L"检测到最新版本1.0.0.3，正在为您更新，请稍候！";
constexpr char kLeftover[] = "left by an earlier update";

class FailedHandOver : public test::WholeStartTest {
 protected:
  void SetUp() override {
    test::WholeStartTest::SetUp();
    exe_ = test::InstallLauncher(test::LauncherExe(), LauncherFolder(), L"Tarsel 登录器.exe");
    old_build_ = test::ReadFileBytes(exe_);
    new_copy_ = exe_.wstring() + L"_update.exe";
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
  test::DialogAnswerer answerer(kTitle, IDOK);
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
  EXPECT_FALSE(fs::exists(shortcut()));

  EXPECT_EQ(test::CloseThroughHotSpot(launcher, login), 0u);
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

// A genuine release file that this system cannot run (here: no program at all). The launcher cannot tell: it
// hands over, closes and ends as after any hand-over. The player is left with the launcher as it was, which
// starts again as before; the file that did not start stays beside it, to be overwritten by the next download.
TEST_F(FailedHandOver, ANewCopyThatCannotStartLeavesTheOldLauncherWhole) {
  const std::string not_a_program = "not a program for this system\n";
  const std::string offer = test::Manifest("1.0.0.3", test::SignRelease(test::TestReleaseKey(), "1.0.0.3", not_a_program));
  test::RecordingHttpHost host({ScriptedAnswer::Ok(offer), ScriptedAnswer::Ok(not_a_program),
                                ScriptedAnswer::Ok(test::Manifest(TARSEL_FILE_VERSION))});
  UseDownloadHost(host.address());
  test::DialogAnswerer answerer(kTitle, IDOK);
  const LauncherProcess launcher = LauncherProcess::Start(exe_);

  ASSERT_EQ(launcher.WaitForExit(30'000), 0u);
  const auto answered = answerer.Answered();
  ASSERT_EQ(answered.size(), 1u);
  test::ExpectInformationBox(answered[0], kNotice);
  EXPECT_TRUE(test::ProcessesRunningFrom(LauncherFolder()).empty());
  EXPECT_EQ(test::ReadFileBytes(exe_), old_build_);
  EXPECT_EQ(test::ReadFileBytes(new_copy_), not_a_program);
  EXPECT_FALSE(fs::exists(exe_.wstring() + L".ini"));
  test::ExpectShortcutTo(shortcut(), exe_);

  // The next start runs the same launcher, and the host now offers nothing newer.
  const LauncherProcess again = LauncherProcess::Start(exe_);
  const HWND login = again.WaitForLoginWindow();
  ASSERT_NE(login, nullptr);
  EXPECT_EQ(host.Requests().size(), 3u);
  EXPECT_EQ(test::CloseThroughHotSpot(again, login), 0u);
}

}  // namespace
}  // namespace tarsel
