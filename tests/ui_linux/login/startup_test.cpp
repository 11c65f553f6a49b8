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
  ASSERT_TRUE(std::filesystem::exists(entry));
  EXPECT_NE(ReadFileBytes(entry).find("Exec=\"" + std::filesystem::read_symlink("/proc/self/exe").string()),
            std::string::npos)
      << ReadFileBytes(entry);
  EXPECT_EQ(app_->main_form(), ui::FormLogin);
  EXPECT_EQ(login().caption(), "Tarsel登录器");
  ASSERT_NE(ui::FormMain, nullptr);
  EXPECT_FALSE(ui::FormMain->visible());
  EXPECT_TRUE(GameWindows().empty());
}

TEST_F(StartupTest, TheWindowManagersCloseOfTheLoginWindowQuitsWithoutAQuestion) {
  StartAndWaitForShownLoginPage();
  TestDisplay().AskToClose(XWindowOf(login()));
  EXPECT_TRUE(PumpUntil([&] { return QuitRequested(); }));
}

}  // namespace
}  // namespace tarsel::test
