// The update check as a player meets it on a bad network day, before any window of the launcher is up: a download
// host that has not answered after half a second brings up the launcher's small window saying "正在检查更新…", with
// a bar that moves to and fro, until the check ends; it is gone before any box or the login window shows. Closing
// it is a quit request. A host that answers at once shows nothing of it.
#include <glib.h>
#include <gtk/gtk.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform_linux/exe_path.h"
#include "support/linux/dialog_answerer.h"
#include "support/linux/event_pump.h"
#include "support/linux/launcher_process.h"
#include "support/linux/launcher_test.h"
#include "support/linux/progress_window_probe.h"
#include "support/recording_http_host.h"

namespace tarsel::test {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// What a test sees of the window, looked at every 20 ms from the main loop while the launcher starts.
struct Watch {
  bool close_it = false;  // closes the window as a window manager does, once it has shown
  Clock::time_point started = Clock::now();
  std::optional<Clock::time_point> first_shown;
  std::optional<Clock::time_point> last_shown;
  std::string caption;
  std::vector<std::string> texts;  // each new text
  std::string role;
  bool shown_with_a_box = false;
  bool shown_with_the_login_window = false;
  bool closed = false;

  static gboolean Look(gpointer self_pointer) {
    auto* self = static_cast<Watch*>(self_pointer);
    GtkWindow* window = ProgressWindowOnScreen();
    if (!window) return G_SOURCE_CONTINUE;
    self->last_shown = Clock::now();
    if (!self->first_shown) {
      self->first_shown = self->last_shown;
      self->caption = gtk_window_get_title(window) ? gtk_window_get_title(window) : "";
      self->role = gtk_window_get_role(window) ? gtk_window_get_role(window) : "";
    }
    const std::string text = gtk_label_get_text(FindLabel(GTK_WIDGET(window)));
    if (self->texts.empty() || self->texts.back() != text) self->texts.push_back(text);
    if (!FindDialogs("Tarsel登录器").empty()) self->shown_with_a_box = true;
    if (ui::FormLogin && gtk_widget_get_mapped(GTK_WIDGET(ui::FormLogin->window())))
      self->shown_with_the_login_window = true;
    if (self->close_it && !self->closed) {
      self->closed = true;
      gtk_window_close(window);
    }
    return G_SOURCE_CONTINUE;
  }
};

class CheckingWindow : public LauncherTest {
 protected:
  std::vector<std::string> StartWith(std::vector<ScriptedAnswer> answers, Watch& watch) {
    download_host_ = std::make_unique<RecordingHttpHost>(std::move(answers));
    setenv("TARSEL_DOWNLOAD_HOST", download_host_->address().c_str(), 1);
    DialogAnswerer answerer("Tarsel登录器", GTK_RESPONSE_OK);
    const guint source = g_timeout_add(20, &Watch::Look, &watch);
    watch.started = Clock::now();
    StartLauncher();
    g_source_remove(source);
    std::vector<std::string> texts;
    for (const AnsweredDialog& box : answerer.Answered()) texts.push_back(box.text);
    return texts;
  }
};

TEST_F(CheckingWindow, ASilentHostShowsItUntilTheNetworkErrorThenTheLoginWindow) {
  Watch watch;
  const auto boxes = StartWith({ScriptedAnswer::Silent()}, watch);
  const auto ended = Clock::now();
  EXPECT_EQ(boxes, std::vector<std::string>{"网络出错!"});
  ASSERT_TRUE(watch.first_shown) << "nothing showed while the host kept silent";
  EXPECT_GE(*watch.first_shown - watch.started, 500ms);
  EXPECT_EQ(watch.caption, "Tarsel登录器");
  EXPECT_EQ(watch.role, "progress");
  EXPECT_EQ(watch.texts, std::vector<std::string>{"正在检查更新…"});
  // It stayed up while the host held the manifest back, and went before the box.
  EXPECT_GE(*watch.last_shown - *watch.first_shown, 10s);
  EXPECT_FALSE(watch.shown_with_a_box);
  EXPECT_FALSE(watch.shown_with_the_login_window);
  EXPECT_EQ(ProgressWindowOnScreen(), nullptr);
  // The manifest's limit, 15 s from the request, ends the wait; the login window follows.
  EXPECT_GE(ended - watch.started, 15s);
  EXPECT_LT(ended - watch.started, 45s);
  EXPECT_TRUE(gtk_widget_get_mapped(GTK_WIDGET(login().window())) ||
              PumpUntil([&] { return gtk_widget_get_mapped(GTK_WIDGET(login().window())); }));
  EXPECT_FALSE(QuitRequested());
}

TEST_F(CheckingWindow, ClosingItIsAQuitThatEndsTheCheckAndWritesNothing) {
  const std::vector<std::string> folder_before = ProgramFolder();
  Watch watch;
  watch.close_it = true;
  const auto boxes = StartWith({ScriptedAnswer::Silent()}, watch);
  EXPECT_TRUE(watch.closed);
  EXPECT_TRUE(QuitRequested());
  EXPECT_TRUE(boxes.empty()) << "no box after a quit";
  ASSERT_TRUE(watch.first_shown);
  EXPECT_LT(Clock::now() - *watch.first_shown, 10s) << "the check ended at the close, not at the host's limit";
  EXPECT_EQ(ProgramFolder(), folder_before);
  EXPECT_EQ(ProgressWindowOnScreen(), nullptr);
}

TEST_F(CheckingWindow, AHostThatAnswersAtOnceShowsNone) {
  Watch watch;
  const auto boxes = StartWith({ScriptedAnswer::Ok("[version]\r\ncurrentversion=" TARSEL_FILE_VERSION "\r\n")}, watch);
  EXPECT_TRUE(boxes.empty());
  EXPECT_FALSE(watch.first_shown) << "a window showed for a check of a moment";
  EXPECT_EQ(download_host_->Requests().size(), 1u);
}

}  // namespace
}  // namespace tarsel::test
