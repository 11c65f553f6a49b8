// A release published signed for Windows (tools/publish-release.sh with a test certificate, made by the
// publish_signed_releases test before this program runs) updates a running launcher end to end: notice,
// download, check, replacement. The same file with one byte changed after signing is refused.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform_win/text.h"
#include "support/recording_http_host.h"
#include "support/win/dialog_answerer.h"
#include "support/win/launcher_process.h"
#include "support/win/whole_start.h"
#include "support/win/wine_paths.h"

namespace tarsel {
namespace {

namespace fs = std::filesystem;
using test::ScriptedAnswer;

std::string Published(const std::string& file) {
  return test::ReadFileBytes(
      fs::path(test::WinePath(std::string(TARSEL_PUBLISHED_RELEASES_DIR) + "/next/velmora/kfd_brevik/" + file)));
}

class SignedRelease : public test::WholeStartTest {
 protected:
  void SetUp() override {
    test::WholeStartTest::SetUp();
    manifest_ = Published("app.ini");
    signed_ = Published("brevik.exe");
    exe_ = InstallCopyOf(test::LauncherExe());
  }
  std::string manifest_;
  std::string signed_;
  fs::path exe_;
};

TEST_F(SignedRelease, IsTheNextBuildWithASignatureAppended) {
  const std::string unsigned_build = test::ReadFileBytes(test::NextLauncherExe());
  ASSERT_GT(signed_.size(), unsigned_build.size());
  EXPECT_NE(signed_, unsigned_build);
  EXPECT_NE(manifest_.find("currentversion=" TARSEL_NEXT_VERSION "\r\n"), std::string::npos) << manifest_;
  EXPECT_NE(manifest_.find("\r\nsignature2="), std::string::npos) << manifest_;
}

TEST_F(SignedRelease, UpdatesARunningLauncher) {
  test::RecordingHttpHost host(
      {ScriptedAnswer::Ok(manifest_), ScriptedAnswer::Ok(signed_), ScriptedAnswer::Ok(manifest_)});
  UseDownloadHost(host.address());
  test::DialogAnswerer answerer(L"Tarsel登录器", IDOK);
  const test::LauncherProcess old_copy = test::LauncherProcess::Start(exe_);

  ASSERT_EQ(old_copy.WaitForExit(30'000), 0u) << "the old copy hands over and ends";
  const DWORD new_id = test::WaitForAnotherLoginWindow({old_copy.id()});
  ASSERT_NE(new_id, 0u) << "no new copy showed its login window";
  const test::LauncherProcess new_copy = test::LauncherProcess::Attach(new_id);
  const auto answered = answerer.Answered();
  ASSERT_EQ(answered.size(), 1u);
  test::ExpectInformationBox(answered[0], Widen("检测到最新版本" TARSEL_NEXT_VERSION "，正在为您更新，请稍候！"));
  // The signed file itself now runs under the launcher's name.
  EXPECT_EQ(test::ReadFileBytes(exe_), signed_);
  EXPECT_FALSE(fs::exists(test::NewCopyOf(exe_)));
  const auto requests = host.Requests();
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(requests[1].bytes, test::LauncherRequest(host, test::kExecutablePath));
  const HWND login = new_copy.WaitForLoginWindow();
  ASSERT_NE(login, nullptr);
  EXPECT_EQ(test::CloseThroughHotSpot(new_copy, login), 0u);
}

TEST_F(SignedRelease, OneByteChangedAfterSigningIsRefused) {
  // In the Authenticode signature itself, which only Windows reads, and in the program.
  for (const size_t at : {signed_.size() - 100, signed_.size() / 3}) {
    std::string changed = signed_;
    changed[at] = static_cast<char>(changed[at] ^ 0x20);
    test::RecordingHttpHost host({ScriptedAnswer::Ok(manifest_), ScriptedAnswer::Ok(changed)});
    UseDownloadHost(host.address());
    const std::string old_build = test::ReadFileBytes(exe_);
    test::DialogAnswerer answerer(L"Tarsel登录器", IDOK);
    const test::LauncherProcess launcher = test::LauncherProcess::Start(exe_);
    const HWND login = launcher.WaitForLoginWindow();
    ASSERT_NE(login, nullptr) << at;
    const auto answered = answerer.Answered();
    ASSERT_EQ(answered.size(), 2u) << at;
    test::ExpectInformationBox(answered[1], L"更新文件校验失败!");
    EXPECT_EQ(test::ReadFileBytes(exe_), old_build) << at;
    EXPECT_FALSE(fs::exists(test::NewCopyOf(exe_))) << at;
    EXPECT_EQ(test::CloseThroughHotSpot(launcher, login), 0u) << at;
  }
}

}  // namespace
}  // namespace tarsel
