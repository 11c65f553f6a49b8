// The built launcher as the player runs it, against the demo site on loopback: the login page on the screen, the
// player's click on the demo form, the hand-off to the game window, the confirmed close and the exit code, and a
// login that survives a restart.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/layout/login_layout.h"
#include "support/linux/event_pump.h"
#include "support/linux/launcher_process.h"
#include "support/linux/launcher_test.h"
#include "support/linux/process_windows.h"
#include "support/linux/test_desktop.h"
#include "support/recording_http_host.h"
#include "support/site_host.h"
#include "support/temp_dir.h"

namespace tarsel::test {
namespace {

constexpr gfx::Rgb kLoginPageGreen{0x13, 0x26, 0x17};
constexpr gfx::Rgb kLoginButton{0x2f, 0x6b, 0x3a};
constexpr gfx::Rgb kServerListSheet{0xf4, 0xeb, 0xd0};

std::string DemoPage(const std::string& name) { return ReadFileBytes(TARSEL_SOURCE_DIR "/demo/site/game/" + name); }

int CountOf(const gfx::Image& shot, gfx::Rgb colour) {
  int n = 0;
  for (const uint32_t p : shot.pixels) n += gfx::ColorOf(p) == colour;
  return n;
}

class LauncherProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    site_.Serve("/game/index.html", SitePage::Html(DemoPage("index.html")));
    site_.Serve("/game/server_list_pc.html", SitePage::Html(DemoPage("server_list_pc.html")));
    const gfx::Rect screen = TestDisplay().Screen();
    TestDisplay().MovePointer(screen.right - 1, screen.bottom - 1);
  }

  std::map<std::string, std::string> Environment() const {
    auto environment = HomeEnvironment(home_.path().string());
    environment["TARSEL_GAME_HOST"] = site_.address();
    environment["TARSEL_DOWNLOAD_HOST"] = download_.address();
    return environment;
  }
  std::unique_ptr<LauncherProcess> Start() {
    return std::make_unique<LauncherProcess>(Environment(), (home_.path() / "launcher.log").string());
  }

  // The launcher's viewable window whose title is `title` and which is not `other`, once there is one.
  XWindow WaitForTitledWindow(LauncherProcess& launcher, const std::string& title) {
    XWindow found = 0;
    PumpUntil([&] {
      for (const XWindow w : TestDisplay().WindowsOf(launcher.pid()))
        if (TestDisplay().TextProperty(w, "_NET_WM_NAME") == title) found = w;
      return found != 0;
    });
    return found;
  }
  bool Shows(const gfx::Rect& area, gfx::Rgb colour, int at_least) {
    return PumpUntil([&] { return CountOf(TestDisplay().Capture(area), colour) >= at_least; });
  }

  TempDir home_{"tarsel player"};
  SiteHost site_;
  RecordingHttpHost download_{std::vector<ScriptedAnswer>(4, ScriptedAnswer::Ok(""))};
};

TEST_F(LauncherProgramTest, ShowsTheLoginPageAndTheCloseHotSpotEndsItWithCodeZero) {
  auto launcher = Start();
  const XWindow login = WaitForWindowOfSize(launcher->pid(), layout::kLoginWidth, layout::kLoginHeight);
  ASSERT_NE(login, 0u);
  EXPECT_EQ(TestDisplay().TextProperty(login, "_NET_WM_NAME"), "Tarsel登录器");
  const gfx::Rect window = TestDisplay().Geometry(login);
  const gfx::Rect browser{window.left + layout::kLoginBrowser.left, window.top + layout::kLoginBrowser.top,
                          window.left + layout::kLoginBrowser.right, window.top + layout::kLoginBrowser.bottom};
  EXPECT_TRUE(Shows(browser, kLoginPageGreen, 5000)) << "the demo login page";
  EXPECT_TRUE(Shows(browser, kLoginButton, 500)) << "its 登录 button";
  SaveScreenshot(TestDisplay().Capture(TestDisplay().Screen()), "process-login");
  const gfx::Rect& spot = layout::kLoginCloseHotSpot;
  TestDisplay().Click(window.left + spot.left + 12, window.top + spot.top + 12);
  EXPECT_EQ(launcher->WaitForExit(std::chrono::seconds(20)), 0);
}

TEST_F(LauncherProgramTest, ThePlayersLoginMovesOnToTheGameWindowAndOnlyAConfirmedCloseEndsIt) {
  auto launcher = Start();
  const XWindow login = WaitForWindowOfSize(launcher->pid(), layout::kLoginWidth, layout::kLoginHeight);
  ASSERT_NE(login, 0u);
  const gfx::Rect window = TestDisplay().Geometry(login);
  const gfx::Rect browser{window.left + layout::kLoginBrowser.left, window.top + layout::kLoginBrowser.top,
                          window.left + layout::kLoginBrowser.right, window.top + layout::kLoginBrowser.bottom};
  ASSERT_TRUE(Shows(browser, kLoginButton, 500));
  // The demo form's 登录 button: 48 x 56 at 280, 42 of the page.
  TestDisplay().Click(browser.left + 280 + 24, browser.top + 42 + 28);

  const gfx::Rect screen = TestDisplay().Screen();
  const XWindow game = WaitForWindowOfSize(launcher->pid(), screen.width(), screen.height());
  ASSERT_NE(game, 0u);
  EXPECT_TRUE(Shows(screen, kServerListSheet, 100000)) << "the server list";
  SaveScreenshot(TestDisplay().Capture(screen), "process-game");
  EXPECT_TRUE(PumpUntil([&] { return TestDisplay().WindowsOf(launcher->pid()).size() == 1; }))
      << "the login window is hidden";
  // Fetched by the game window and by the hidden login browser, which goes on to it.
  ASSERT_TRUE(site_.WaitForRequests("/game/server_list_pc.html", 2, std::chrono::seconds(20)));
  const auto fetched = site_.RequestsFor("/game/server_list_pc.html");
  ASSERT_EQ(fetched.size(), 2u);
  for (const SiteRequest& request : fetched)
    EXPECT_EQ(request.target, "/game/server_list_pc.html?account=%E6%97%85%E8%A1%8C%E8%80%85");

  // The close hot spot asks; Escape answers Cancel and the game goes on.
  TestDisplay().Click(screen.right - 12, 12);
  XWindow question = WaitForTitledWindow(*launcher, "关闭窗口");
  ASSERT_NE(question, 0u);
  TestDisplay().Focus(question);
  TestDisplay().PressKeys({"Escape"});
  EXPECT_TRUE(PumpUntil([&] { return TestDisplay().WindowsOf(launcher->pid()).size() == 1; }));
  EXPECT_TRUE(launcher->running());
  // Asked again, Return answers OK: the program ends with code 0.
  TestDisplay().Click(screen.right - 12, 12);
  question = WaitForTitledWindow(*launcher, "关闭窗口");
  ASSERT_NE(question, 0u);
  TestDisplay().Focus(question);
  TestDisplay().PressKeys({"Return"});
  EXPECT_EQ(launcher->WaitForExit(std::chrono::seconds(20)), 0);
}

TEST_F(LauncherProgramTest, ASecondStartOpensASecondLauncherBesideTheFirst) {
  // Players run one launcher for each account, from the same home folder: each start is a launcher of its own.
  auto first = Start();
  const XWindow first_login = WaitForWindowOfSize(first->pid(), layout::kLoginWidth, layout::kLoginHeight);
  ASSERT_NE(first_login, 0u);
  auto second = Start();
  const XWindow second_login = WaitForWindowOfSize(second->pid(), layout::kLoginWidth, layout::kLoginHeight);
  ASSERT_NE(second_login, 0u);
  EXPECT_NE(first_login, second_login);
  EXPECT_TRUE(site_.WaitForRequests("/game/index.html", 2, std::chrono::seconds(30))) << "both show the login page";
  EXPECT_TRUE(first->running());
  // Each closes on its own: the second goes and the first stays.
  const gfx::Rect window = TestDisplay().Geometry(second_login);
  TestDisplay().Click(window.left + layout::kLoginCloseHotSpot.left + 12,
                      window.top + layout::kLoginCloseHotSpot.top + 12);
  EXPECT_EQ(second->WaitForExit(std::chrono::seconds(20)), 0);
  EXPECT_TRUE(first->running());
}

TEST_F(LauncherProgramTest, ThePlayersLoginSurvivesARestart) {
  // The login page signs the player in with a cookie that lasts a day.
  site_.Serve("/game/index.html", SitePage{200, DemoPage("index.html"), "text/html; charset=utf-8",
                                           "Set-Cookie: player=traveller; Path=/; Max-Age=86400\r\n"});
  const std::filesystem::path cookies = home_.path() / ".local/share/tarsel/cookies.sqlite";
  {
    auto launcher = Start();
    ASSERT_TRUE(site_.WaitForRequests("/game/index.html", 1, std::chrono::seconds(20)));
    EXPECT_EQ(site_.RequestsFor("/game/index.html")[0].Header("Cookie"), "");
    // Kept once the engine has written it to the store in the player's data folder.
    ASSERT_TRUE(PumpUntil([&] {
      return std::filesystem::exists(cookies) && ReadFileBytes(cookies).find("traveller") != std::string::npos;
    }));
    const XWindow login = WaitForWindowOfSize(launcher->pid(), layout::kLoginWidth, layout::kLoginHeight);
    const gfx::Rect window = TestDisplay().Geometry(login);
    TestDisplay().Click(window.left + layout::kLoginCloseHotSpot.left + 12,
                        window.top + layout::kLoginCloseHotSpot.top + 12);
    ASSERT_EQ(launcher->WaitForExit(std::chrono::seconds(20)), 0);
  }
  auto again = Start();
  ASSERT_TRUE(site_.WaitForRequests("/game/index.html", 2, std::chrono::seconds(20)));
  EXPECT_EQ(site_.RequestsFor("/game/index.html")[1].Header("Cookie"), "player=traveller");
  EXPECT_TRUE(std::filesystem::exists(home_.path() / ".cache/tarsel")) << "the HTTP cache in the player's cache folder";
}

}  // namespace
}  // namespace tarsel::test
