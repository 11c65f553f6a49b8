// The entry sequence's ends: a quit requested before the loop starts shows nothing, and a close request that
// reaches the login window from the window manager ends the program as its close hot spot does.
#include <gtk/gtk.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "core/text/texts.h"
#include "support/linux/event_pump.h"
#include "support/linux/launcher_test.h"
#include "support/linux/test_desktop.h"
#include "support/temp_dir.h"

namespace tarsel::test {
namespace {

class StartupTest : public LauncherTest {};

TEST_F(StartupTest, AQuitRequestedBeforeTheLoopShowsNoWindowAndTheLoopEndsAtOnce) {
  app_ = std::make_unique<ui::Application>();
  app_->SetTitle(kApplicationTitle);
  app_->CreateForm(ui::FormLogin);
  app_->CreateForm(ui::FormMain);
  EXPECT_EQ(app_->main_form(), ui::FormLogin);
  app_->Terminate();
  app_->Run();
  EXPECT_FALSE(login().visible());
  EXPECT_FALSE(ui::FormMain->visible());
}

TEST_F(StartupTest, TheEntrySequenceLeavesOneHiddenGameWindowAndTheLoginWindowAsTheMainWindow) {
  const std::filesystem::path entry =
      std::filesystem::path(TestHome()) / ".local/share/applications/Tarsel登录器.desktop";
  std::filesystem::remove(entry);
  StartAndWaitForShownLoginPage();
  // The start-up work went through to its last step: the desktop entry names this program.
  ASSERT_TRUE(PumpUntil([&] { return std::filesystem::exists(entry); })) << "once the login window has shown";
  EXPECT_NE(ReadFileBytes(entry).find("Exec=\"" + std::filesystem::read_symlink("/proc/self/exe").string()),
            std::string::npos)
      << ReadFileBytes(entry);
  EXPECT_EQ(app_->main_form(), ui::FormLogin);
  EXPECT_EQ(login().caption(), "Tarsel登录器");
  ASSERT_NE(ui::FormMain, nullptr);
  EXPECT_FALSE(ui::FormMain->visible());
  EXPECT_EQ(ui::FormMain->browser, nullptr) << "the game window that is never shown costs the start no browser";
  EXPECT_TRUE(GameWindows().empty());
}

// The desktop entry is for the player's next start: the login window is on the screen before it is written.
TEST_F(StartupTest, TheDesktopEntryIsWrittenOnceTheLoginWindowHasBeenDrawn) {
  const std::filesystem::path entry =
      std::filesystem::path(TestHome()) / ".local/share/applications/Tarsel登录器.desktop";
  std::filesystem::remove(entry);
  struct FirstDraw {
    bool drawn = false;
    bool entry_there = false;
    std::filesystem::path entry;
  } first{false, false, entry};
  StartLauncher();
  const gulong handler = g_signal_connect(
      login().window(), "draw", G_CALLBACK(+[](GtkWidget*, cairo_t*, gpointer data) -> gboolean {
        auto* seen = static_cast<FirstDraw*>(data);
        if (!seen->drawn) seen->entry_there = std::filesystem::exists(seen->entry);
        seen->drawn = true;
        return FALSE;
      }),
      &first);
  EXPECT_TRUE(PumpUntil([&] { return first.drawn; }));
  g_signal_handler_disconnect(login().window(), handler);
  EXPECT_FALSE(first.entry_there) << "written before the login window was drawn";
  EXPECT_TRUE(PumpUntil([&] { return std::filesystem::exists(entry); }));
}

TEST_F(StartupTest, TheWindowManagersCloseOfTheLoginWindowQuitsWithoutAQuestion) {
  StartAndWaitForShownLoginPage();
  TestDisplay().AskToClose(XWindowOf(login()));
  EXPECT_TRUE(PumpUntil([&] { return QuitRequested(); }));
}

}  // namespace
}  // namespace tarsel::test
