// The new program's download as a player watches it on a slow host, with the built launcher: after the notice, a
// small window of the launcher's own with the figures and a bar, shown only once the download has lasted half a
// second and gone before the download is checked; closing it ends the launcher with code 0 and writes nothing.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/recording_http_host.h"
#include "support/win/dialog_answerer.h"
#include "support/win/launcher_process.h"
#include "support/win/release_signing.h"
#include "support/win/whole_start.h"
#include "support/win/wine_paths.h"

namespace tarsel {
namespace {

namespace fs = std::filesystem;
using test::ScriptedAnswer;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr wchar_t kProgressClass[] = L"TarselDownloadProgress";
constexpr size_t kProgramBytes = 2 * 1024 * 1024;

// 2 MiB in pieces of 64 KiB, one every 100 ms: some 3 s in all.
ScriptedAnswer SlowProgram(const std::string& program, bool with_length) {
  std::string bytes = with_length ? "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(program.size()) + "\r\n\r\n"
                                  : std::string("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n");
  ScriptedAnswer answer = ScriptedAnswer::Raw(bytes + program);
  answer.piece_bytes = 64 * 1024;
  answer.piece_delay = 100ms;
  answer.close_after = !with_length;
  return answer;
}

std::wstring TextOf(HWND window) {
  wchar_t text[256] = {};
  GetWindowTextW(window, text, 256);
  return text;
}

// What the test sees of the progress window while the launcher starts, looked at every 20 ms.
struct Seen {
  std::optional<Clock::time_point> download_asked;
  std::optional<Clock::time_point> first_shown;
  std::wstring caption;
  std::vector<std::wstring> figures;  // each new text
  bool shown_with_a_box = false;      // still there while a box shows after the download
  bool closed = false;
};

Seen Watch(const test::LauncherProcess& launcher, const test::RecordingHttpHost& host, bool close_it) {
  Seen seen;
  const auto until = Clock::now() + 40s;
  while (Clock::now() < until && launcher.Running()) {
    if (!seen.download_asked && host.Requests().size() >= 2) seen.download_asked = Clock::now();
    bool box = false;
    for (HWND w : launcher.Windows(L"#32770")) box = box || IsWindowVisible(w);
    for (HWND w : launcher.Windows(kProgressClass)) {
      // The update check's own window, which a busy machine can make show before the download, is not this one.
      if (!seen.download_asked || !IsWindowVisible(w)) continue;
      if (!seen.first_shown) {
        seen.first_shown = Clock::now();
        seen.caption = TextOf(w);
      }
      const std::wstring text = TextOf(FindWindowExW(w, nullptr, L"Static", nullptr));
      if (seen.figures.empty() || seen.figures.back() != text) seen.figures.push_back(text);
      if (seen.download_asked && box) seen.shown_with_a_box = true;
      if (close_it && !seen.closed && seen.figures.size() >= 2) {
        seen.closed = true;
        PostMessageW(w, WM_SYSCOMMAND, SC_CLOSE, 0);  // its close button
      }
    }
    if (!launcher.Windows(L"TFormLogin").empty() && IsWindowVisible(launcher.Windows(L"TFormLogin")[0])) break;
    std::this_thread::sleep_for(20ms);
  }
  return seen;
}

struct SlowCase {
  const char* name;
  bool with_length;
};

class DownloadProgress : public test::WholeStartTest, public ::testing::WithParamInterface<SlowCase> {};

TEST_P(DownloadProgress, ShowsTheFiguresMovingFromHalfASecondUntilTheDownloadEnds) {
  const std::string program(kProgramBytes, 'M');
  // Signed by another key: the download is refused once it has arrived.
  test::RecordingHttpHost host({ScriptedAnswer::Ok(test::Manifest("1.0.0.3", test::SignRelease(test::NewP256Key(),
                                                                                                "1.0.0.3", program))),
                                SlowProgram(program, GetParam().with_length)});
  UseDownloadHost(host.address());
  const fs::path exe = InstallCopyOf(test::LauncherExe());
  test::DialogAnswerer answerer(L"Tarsel登录器", IDOK);
  const test::LauncherProcess launcher = test::LauncherProcess::Start(exe);
  const Seen seen = Watch(launcher, host, false);

  const HWND login = launcher.WaitForLoginWindow();
  ASSERT_NE(login, nullptr);
  const auto answered = test::WaitForAnswers(answerer, 2);
  ASSERT_EQ(answered.size(), 2u);
  test::ExpectInformationBox(answered[1], L"更新文件校验失败!");
  ASSERT_TRUE(seen.download_asked);
  ASSERT_TRUE(seen.first_shown) << "no progress window";
  // The request is seen up to one look (20 ms) after the download started.
  EXPECT_GE(*seen.first_shown - *seen.download_asked, 450ms);
  EXPECT_LT(*seen.first_shown - *seen.download_asked, 1500ms);
  EXPECT_EQ(seen.caption, L"Tarsel登录器");
  ASSERT_GE(seen.figures.size(), 3u) << "the figures move";
  for (const std::wstring& text : seen.figures) {
    EXPECT_EQ(text.rfind(L"已下载 ", 0), 0u);
    EXPECT_EQ(text.find(L" / 2.0 MB") != std::wstring::npos, GetParam().with_length);
  }
  EXPECT_FALSE(seen.shown_with_a_box) << "the window is gone before the download is checked";
  EXPECT_TRUE(launcher.Windows(kProgressClass).empty());
  EXPECT_EQ(test::CloseThroughHotSpot(launcher, login), 0u);
}

INSTANTIATE_TEST_SUITE_P(Hosts, DownloadProgress,
                         ::testing::Values(SlowCase{"WithContentLength", true}, SlowCase{"UntilTheClose", false}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

using DownloadProgressClosed = test::WholeStartTest;

TEST_F(DownloadProgressClosed, EndsTheLauncherWithCodeZeroAndWritesNothing) {
  const std::string next_build = test::ReadFileBytes(test::NextLauncherExe());
  std::string program = next_build;
  program.resize(std::max(program.size(), kProgramBytes), '\0');
  test::RecordingHttpHost host(
      {ScriptedAnswer::Ok(test::Manifest("1.0.0.3", test::SignRelease(test::TestReleaseKey(), "1.0.0.3", program))),
       SlowProgram(program, true)});
  UseDownloadHost(host.address());
  const fs::path exe = InstallCopyOf(test::LauncherExe());
  test::DialogAnswerer answerer(L"Tarsel登录器", IDOK);
  const test::LauncherProcess launcher = test::LauncherProcess::Start(exe);
  const Seen seen = Watch(launcher, host, true);
  ASSERT_TRUE(seen.closed) << "no progress window to close";
  EXPECT_EQ(launcher.WaitForExit(10'000), 0u);
  EXPECT_EQ(test::WaitForAnswers(answerer, 2, 3'000).size(), 1u) << "only the notice";
  EXPECT_FALSE(fs::exists(test::NewCopyOf(exe)));
  EXPECT_FALSE(fs::exists(exe.wstring() + L".ini"));
  EXPECT_FALSE(fs::exists(shortcut()));
}

TEST_F(DownloadProgressClosed, AFastHostShowsNoWindow) {
  const std::string program(kProgramBytes, 'M');
  test::RecordingHttpHost host({ScriptedAnswer::Ok(test::Manifest("1.0.0.3", test::SignRelease(test::NewP256Key(),
                                                                                                "1.0.0.3", program))),
                                ScriptedAnswer::Ok(program)});
  UseDownloadHost(host.address());
  const fs::path exe = InstallCopyOf(test::LauncherExe());
  test::DialogAnswerer answerer(L"Tarsel登录器", IDOK);
  const test::LauncherProcess launcher = test::LauncherProcess::Start(exe);
  const Seen seen = Watch(launcher, host, false);
  const HWND login = launcher.WaitForLoginWindow();
  ASSERT_NE(login, nullptr);
  ASSERT_TRUE(seen.download_asked);
  EXPECT_FALSE(seen.first_shown) << "a window showed for a download of a moment";
  EXPECT_EQ(test::CloseThroughHotSpot(launcher, login), 0u);
}

}  // namespace
}  // namespace tarsel
