// The new program's download as a player watches it on a slow host: after the notice, a small window of the
// launcher's own with the figures and a bar, shown only once the download has lasted half a second, gone before the
// download is checked; closing it is a quit request that ends the transfer, writes nothing and shows no box.
#include <glib.h>
#include <gtk/gtk.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform_linux/exe_path.h"
#include "platform_linux/glib_owners.h"
#include "support/linux/dialog_answerer.h"
#include "support/linux/event_pump.h"
#include "support/linux/launcher_process.h"
#include "support/linux/launcher_test.h"
#include "support/linux/progress_window_probe.h"
#include "support/linux/release_signing.h"
#include "support/recording_http_host.h"

namespace tarsel::test {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// What a test sees of the window, looked at every 20 ms from the main loop while the launcher starts.
struct Watch {
  const RecordingHttpHost* host = nullptr;
  bool close_it = false;  // closes the window as a window manager does, once it has shown
  std::optional<Clock::time_point> notice_seen;  // last seen on the screen: the download starts after it
  std::optional<Clock::time_point> download_asked;
  std::optional<Clock::time_point> first_shown;
  std::string caption;
  std::vector<std::string> figures;  // each new text
  std::set<double> fractions;
  bool shown_with_a_box = false;  // the window still there while a message dialog shows after the download
  bool closed = false;

  static gboolean Look(gpointer self_pointer) {
    auto* self = static_cast<Watch*>(self_pointer);
    if (!self->download_asked && self->host->Requests().size() >= 2) self->download_asked = Clock::now();
    if (!self->download_asked && !FindDialogs("Tarsel登录器").empty()) self->notice_seen = Clock::now();
    // The update check's own window, which a busy machine can make show before the download, is not this one.
    if (!self->download_asked) return G_SOURCE_CONTINUE;
    GtkWindow* window = ProgressWindowOnScreen();
    if (!window) return G_SOURCE_CONTINUE;
    if (!self->first_shown) {
      self->first_shown = Clock::now();
      self->caption = gtk_window_get_title(window) ? gtk_window_get_title(window) : "";
    }
    const std::string text = gtk_label_get_text(FindLabel(GTK_WIDGET(window)));
    if (self->figures.empty() || self->figures.back() != text) self->figures.push_back(text);
    self->fractions.insert(gtk_progress_bar_get_fraction(FindBar(GTK_WIDGET(window))));
    if (self->download_asked && !FindDialogs("Tarsel登录器").empty()) self->shown_with_a_box = true;
    if (self->close_it && !self->closed && self->figures.size() >= 2) {
      self->closed = true;
      gtk_window_close(window);
    }
    return G_SOURCE_CONTINUE;
  }
};

constexpr size_t kProgramBytes = 2 * 1024 * 1024;

// 2 MiB in pieces of 64 KiB, one every 100 ms: some 3 s in all.
ScriptedAnswer SlowProgram(const std::string& program, bool with_length) {
  std::string bytes;
  if (with_length) {
    bytes = "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(program.size()) + "\r\n\r\n" + program;
  } else {
    bytes = "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + program;
  }
  ScriptedAnswer answer = ScriptedAnswer::Raw(bytes);
  answer.piece_bytes = 64 * 1024;
  answer.piece_delay = 100ms;
  answer.close_after = !with_length;
  return answer;
}

class DownloadProgress : public LauncherTest {
 protected:
  std::vector<AnsweredDialog> StartWith(std::vector<ScriptedAnswer> answers, Watch& watch) {
    download_host_ = std::make_unique<RecordingHttpHost>(std::move(answers));
    setenv("TARSEL_DOWNLOAD_HOST", download_host_->address().c_str(), 1);
    watch.host = download_host_.get();
    DialogAnswerer answerer("Tarsel登录器", GTK_RESPONSE_OK);
    const guint source = g_timeout_add(20, &Watch::Look, &watch);
    StartLauncher();
    g_source_remove(source);
    return answerer.Answered();
  }
  static std::vector<std::string> Texts(const std::vector<AnsweredDialog>& boxes) {
    std::vector<std::string> texts;
    for (const AnsweredDialog& box : boxes) texts.push_back(box.text);
    return texts;
  }
  // A program signed by another key: the download is refused once it has arrived, so it runs nothing here.
  static std::string Program() { return std::string(kProgramBytes, '\x7f'); }
};

struct SlowCase {
  const char* name;
  bool with_length;
};

class SlowHosts : public DownloadProgress, public ::testing::WithParamInterface<SlowCase> {};

TEST_P(SlowHosts, ShowTheFiguresMovingFromHalfASecondUntilTheDownloadEnds) {
  const std::string program = Program();
  Watch watch;
  const auto boxes = StartWith({ScriptedAnswer::Ok(Manifest("1.0.0.3", OtherKeySignature("1.0.0.3", program))),
                                SlowProgram(program, GetParam().with_length)},
                               watch);
  EXPECT_EQ(Texts(boxes),
            (std::vector<std::string>{"检测到最新版本1.0.0.3，正在为您更新，请稍候！", "更新文件校验失败!"}));
  ASSERT_TRUE(watch.download_asked);
  ASSERT_TRUE(watch.first_shown) << "no progress window";
  // The download starts once the notice has gone, which it had not at its last look.
  ASSERT_TRUE(watch.notice_seen);
  EXPECT_GE(*watch.first_shown - *watch.notice_seen, 500ms);
  EXPECT_LT(*watch.first_shown - *watch.download_asked, 1500ms);
  EXPECT_EQ(watch.caption, "Tarsel登录器");
  ASSERT_GE(watch.figures.size(), 3u) << "the figures move";
  const std::string total = GetParam().with_length ? " / 2.0 MB" : "";
  for (const std::string& text : watch.figures) {
    EXPECT_EQ(text.rfind("已下载 ", 0), 0u) << text;
    EXPECT_TRUE(text.size() >= total.size() && text.compare(text.size() - total.size(), total.size(), total) == 0)
        << text;
    if (!GetParam().with_length) {
      EXPECT_EQ(text.find(" / "), std::string::npos) << text;
    }
  }
  if (GetParam().with_length) {
    EXPECT_GE(watch.fractions.size(), 3u) << "the bar moves";
  }
  EXPECT_FALSE(watch.shown_with_a_box) << "the window is gone before the download is checked";
  EXPECT_EQ(ProgressWindowOnScreen(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Table, SlowHosts,
                         ::testing::Values(SlowCase{"WithContentLength", true}, SlowCase{"UntilTheClose", false}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

TEST_F(DownloadProgress, ClosingTheWindowIsAQuitThatEndsTheTransferAndWritesNothing) {
  const std::string program = Program();
  const std::vector<std::string> folder_before = ProgramFolder();
  Watch watch;
  watch.close_it = true;
  // Slower still: 33 pieces, one every 300 ms, some 10 s in all.
  ScriptedAnswer slow = SlowProgram(program, true);
  slow.piece_delay = 300ms;
  const int pieces = 1 + static_cast<int>((slow.bytes.size() + slow.piece_bytes - 1) / slow.piece_bytes);
  const auto boxes =
      StartWith({ScriptedAnswer::Ok(Manifest("1.0.0.3", TestKeySignature("1.0.0.3", program))), slow}, watch);
  EXPECT_TRUE(watch.closed);
  EXPECT_TRUE(QuitRequested());
  EXPECT_EQ(Texts(boxes), std::vector<std::string>{"检测到最新版本1.0.0.3，正在为您更新，请稍候！"}) << "no box after";
  // The transfer ended at the close, not when the host had sent it all (the manifest is one piece).
  EXPECT_LT(download_host_->PiecesSent(), pieces) << "the whole program came before the launcher ended";
  EXPECT_EQ(ProgramFolder(), folder_before);
  EXPECT_EQ(ProgressWindowOnScreen(), nullptr);
}

TEST_F(DownloadProgress, AFastHostShowsNoWindow) {
  const std::string program = Program();
  Watch watch;
  const auto boxes = StartWith({ScriptedAnswer::Ok(Manifest("1.0.0.3", OtherKeySignature("1.0.0.3", program))),
                                ScriptedAnswer::Ok(program)},
                               watch);
  EXPECT_EQ(Texts(boxes),
            (std::vector<std::string>{"检测到最新版本1.0.0.3，正在为您更新，请稍候！", "更新文件校验失败!"}));
  ASSERT_TRUE(watch.download_asked);
  EXPECT_FALSE(watch.first_shown) << "a window showed for a download of a moment";
}

}  // namespace
}  // namespace tarsel::test
