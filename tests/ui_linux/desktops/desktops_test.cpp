// The built launcher on the desktops players use, one table: a bare X server, X with openbox and a panel, weston and
// mutter. On each the same player's path: the login window shows (its page takes a click where the window is) with
// the desktop showing through its cut-outs, the login page moves on by itself, the game window is drawn over what
// the desktop gives it and the launcher is then idle, the settings menu opens at its hot spot and reloads the page,
// and the close question ends the launcher with code 0.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <regex>
#include <string>
#include <thread>

#include "core/layout/game_layout.h"
#include "core/layout/login_layout.h"
#include "launcher_on_desktop.h"
#include "support/linux/launcher_test.h"

namespace tarsel::test {
namespace {

using namespace std::chrono_literals;

constexpr gfx::Rgb kLoginPage = kLoginPageColour;
constexpr gfx::Rgb kGamePage = kGamePageColour;
constexpr char kGamePath[] = "/game/server_list_pc.html";

// The login window's pixel as the background picture blended over the colour key gives it.
gfx::Rgb LoginPixel(int x, int y) {
  static const gfx::Image background = SkinPicture("login_background");
  return gfx::BlendOver(background.at(x, y), layout::kLoginColorKey);
}

struct DesktopCase {
  const char* name;
  std::unique_ptr<Desktop> (*start)(const std::string& folder);
};

std::unique_ptr<Desktop> BareX(const std::string& folder) { return StartBareX(folder); }

class DesktopTest : public LauncherOnDesktop, public ::testing::WithParamInterface<DesktopCase> {
 protected:
  void SetUp() override {
    ServeTheTestsPages();
    StartDesktop(GetParam().start);
  }
  std::string ShotName(const std::string& what) const { return std::string("desktop-") + GetParam().name + "-" + what; }

  // Where the login window lies on the screen, as far as the desktop shows it: an X window of the launcher's, the
  // login page's colour on a screen that can be read, or else where the pointer put on the screen reaches it. Only
  // a first guess: the pointer's place in the window, as the desktop reports it, tells where it lies for good.
  std::optional<layout::Point> LocateLoginWindow() {
    if (desktop_->x()) {
      const std::optional<gfx::Rect> window = XWindowOfSize(layout::kLoginWidth, layout::kLoginHeight);
      if (!window) return std::nullopt;
      return layout::Point{window->left, window->top};
    }
    const gfx::Rect& b = layout::kLoginBrowser;
    if (desktop_->Capture()) {
      gfx::Rect page;
      Eventually([&] {
        page = BoundsOf(*desktop_->Capture(), kLoginPage, desktop_->Screen());
        return page.width() == b.width();
      });
      if (page.empty()) return std::nullopt;
      return layout::Point{page.left - b.left, page.top - b.top};
    }
    // Where mutter places a new window depends on its own rules: the middle of the screen lies on the login window
    // wherever they put it, and the compositor tells the launcher where in the window the pointer is.
    for (const layout::Point probe : {layout::Point{750, 420}, layout::Point{640, 400}, layout::Point{750, 480}}) {
      const std::optional<ReportedPointer> report =
          MovePointerAndReport(probe, [](const ReportedPointer& r) { return LoginWindow()(r.window); });
      if (report && LoginWindow()(report->window)) return layout::Point{probe.x - report->x, probe.y - report->y};
    }
    return std::nullopt;
  }

  static std::pair<int, int> ClickedAt(const SiteRequest& request) {
    std::smatch m;
    const std::string& target = request.target;
    if (!std::regex_search(target, m, std::regex(R"(x=(\d+)&y=(\d+))"))) return {-1, -1};
    return {std::stoi(m[1]), std::stoi(m[2])};
  }

  // What the launcher asked of the compositor, from its log (Wayland only).
  bool LogShows(const std::string& pattern) const { return std::regex_search(LauncherLog(), std::regex(pattern)); }
};

TEST_P(DesktopTest, TheLoginHandsOffToAGameWindowThatFillsTheDesktopsAreaAndIdlesAndTheQuestionEndsIt) {
  Desktop& desktop = *desktop_;
  const gfx::Rect screen = desktop.Screen();
  // The pointer waits in the corner, away from every window of the test.
  desktop.MovePointer(screen.right - 1, screen.bottom - 1);
  const std::optional<gfx::Image> bare = desktop.Capture();
  // On Wayland every request the launcher makes of the compositor is in its log: what it asked for and was given.
  StartLauncher();

  // The login window shows and its page is requested. A desktop places a window before it gives it the keyboard:
  // once the login window holds the keyboard (given by the desktop, or taken by the window itself where nothing
  // gives it), it lies where it stays.
  ASSERT_TRUE(site_.WaitForRequests("/game/index.html", 1, 60s)) << LauncherLog();
  ASSERT_TRUE(Eventually(
      [&] {
        const std::optional<ReportedWindow> focus = ReportedKeyboardFocus();
        return focus && LoginWindow()(*focus);
      },
      60s))
      << "the login window never held the keyboard";
  // A click on the page reaches it where the window is.
  const gfx::Rect& b = layout::kLoginBrowser;
  const size_t clicks = site_.RequestsFor("/game/clicked").size();
  const std::optional<layout::Point> origin =
      ClickAt(LoginWindow(), {b.left + 100, b.top + 60}, [&] { return LocateLoginWindow(); });
  ASSERT_TRUE(origin.has_value()) << "the pointer never came over the login window";
  ASSERT_TRUE(site_.WaitForRequests("/game/clicked", clicks + 1, 10s)) << "the click on the login page was lost";
  EXPECT_EQ(ClickedAt(site_.RequestsFor("/game/clicked").back()), (std::pair{100, 60}));
  const gfx::Rect login{origin->x, origin->y, origin->x + layout::kLoginWidth, origin->y + layout::kLoginHeight};
  desktop.MovePointer(screen.right - 1, screen.bottom - 1);

  if (bare) {
    // The picture's pixels are the launcher's, blended over the key as on Windows; where the picture has the colour
    // key, the desktop shows through, exactly as it was before the launcher came.
    gfx::Image shot;
    int wrong_picture = 0, wrong_desktop = 0, seen_through = 0, page_pixels = 0;
    Eventually([&] {
      shot = *desktop.Capture();
      wrong_picture = wrong_desktop = seen_through = 0;
      for (int y = 0; y < layout::kLoginHeight; ++y)
        for (int x = 0; x < layout::kLoginWidth; x += 1) {
          if (b.contains(x, y) || layout::kLoginCloseHotSpot.contains(x, y)) continue;
          const int sx = login.left + x, sy = login.top + y;
          if (!screen.contains(sx, sy)) continue;
          const gfx::Rgb want = LoginPixel(x, y);
          const gfx::Rgb seen = gfx::ColorOf(shot.at(sx, sy));
          if (want == layout::kLoginColorKey) {
            ++seen_through;
            wrong_desktop += seen != gfx::ColorOf(bare->at(sx, sy));
          } else {
            wrong_picture += seen != want;
          }
        }
      page_pixels = CountOf(shot, {login.left + b.left, login.top + b.top, login.left + b.right,
                                   login.top + b.bottom}, kLoginPage);
      return wrong_picture == 0 && wrong_desktop == 0 && page_pixels == b.width() * b.height();
    });
    SaveScreenshot(shot, ShotName("login"));
    EXPECT_GT(seen_through, layout::kLoginWidth * layout::kLoginHeight / 3);
    EXPECT_EQ(wrong_desktop, 0) << "of " << seen_through << " cut-out pixels do not show the desktop";
    EXPECT_EQ(wrong_picture, 0) << "pixels of the picture differ";
    EXPECT_EQ(page_pixels, b.width() * b.height()) << "the login page fills the login area";
  }

  // The page moves on by itself: one game window opens on the game page, and the engine draws it.
  site_.Serve("/game/go", SitePage::Html("go"));
  ASSERT_TRUE(site_.WaitForRequests(kGamePath, 1, 30s)) << LauncherLog();
  ASSERT_TRUE(site_.WaitForRequests("/game/painted", 1, 30s)) << "the game page was never drawn";
  const gfx::Rect area = desktop.WorkArea();
  if (const XDisplay* x = desktop.x()) {
    gfx::Rect game;
    EXPECT_TRUE(Eventually([&] {
      for (const XWindow w : x->WindowsOf(launcher_->pid()))
        if (x->TextProperty(w, "_NET_WM_NAME") == "Tarsel登录器") game = x->Geometry(w);
      return game == area;
    })) << "the game window lies at " << game.left << ", " << game.top << ", " << game.width() << " x "
        << game.height();
  }
  if (bare) {
    // The title bar's left end at the area's top-left corner, the page under it, the foot strip along the bottom;
    // above and beside the area the desktop as it was (weston's panel).
    static const gfx::Image title_left = SkinPicture("title_left");
    gfx::Image shot;
    const auto drawn = [&] {
      shot = *desktop.Capture();
      for (int y = 0; y < layout::kTitleHeight; y += 5)
        for (int x = 0; x < 300; x += 7)
          if (gfx::ColorOf(shot.at(area.left + x, area.top + y)) != gfx::ColorOf(title_left.at(x, y))) return false;
      const gfx::Rect page{area.left, area.top + layout::kTitleHeight, area.right, area.bottom - 4};
      if (CountOf(shot, page, kGamePage) < page.width() * page.height() * 9 / 10) return false;
      for (int y = 0; y < area.top; y += 3)
        for (int x = 0; x < screen.width(); x += 11)
          if (shot.at(x, y) != bare->at(x, y)) return false;
      return true;
    };
    EXPECT_TRUE(Eventually(drawn)) << "the game window is not drawn over the desktop's area";
    SaveScreenshot(shot, ShotName("game"));
  }

  // Handed off and drawn, the launcher waits for the player: next to no processor time.
  const auto cpu_before = launcher_->CpuTime();
  std::this_thread::sleep_for(5s);  // the span measured, not a wait for something
  const auto used = launcher_->CpuTime() - cpu_before;
  RecordProperty("cpu_ms_in_5s", static_cast<int>(used.count() / 1000));
  std::printf("[ %s ] the launcher used %lld ms of processor time in 5 s after the hand-off\n", GetParam().name,
              static_cast<long long>(used.count() / 1000));
  EXPECT_LT(used, 200ms);

  // The settings menu opens at the hot spot's left edge, 25 below its top, and its first item reloads the page.
  const layout::GameLayout game = layout::LayoutGameWindow(area.width(), area.height());
  const layout::Point menu_at{area.left + game.setting.left, area.top + game.setting.top + layout::kSettingsMenuDrop};
  const WindowMatch game_window = WindowOfSize(area.width(), area.height());
  const auto in_area = [&] { return std::optional(layout::Point{area.left, area.top}); };
  ASSERT_TRUE(ClickAt(game_window,
                      {(game.setting.left + game.setting.right) / 2, (game.setting.top + game.setting.bottom) / 2},
                      in_area))
      << "the pointer never came over the game window";
  if (desktop.wayland()) {
    // The compositor places the menu where the launcher asks, relative to the window: its answer is in the log.
    EXPECT_TRUE(Eventually([&] {
      return LogShows("xdg_popup@[0-9]+\\.configure\\(" + std::to_string(game.setting.left) + ", " +
                      std::to_string(game.setting.top + layout::kSettingsMenuDrop) + ", ");
    })) << "no menu at the hot spot";
  } else {
    const XDisplay& x = *desktop.x();
    EXPECT_TRUE(Eventually([&] {
      for (const XWindow w : x.WindowsOf(launcher_->pid())) {
        const gfx::Rect r = x.Geometry(w);
        if (r.left == menu_at.x && r.top == menu_at.y) return true;
      }
      return false;
    })) << "no menu at the hot spot";
  }
  if (bare) {
    gfx::Image shot;
    EXPECT_TRUE(Eventually([&] {
      shot = *desktop.Capture();
      return gfx::ColorOf(shot.at(menu_at.x + 10, menu_at.y + 10)) != kGamePage;
    }));
    SaveScreenshot(shot, ShotName("menu"));
  }
  // The game window and the hidden login browser, which went on to the same page, have fetched it; 刷新 fetches it
  // once more.
  EXPECT_TRUE(site_.WaitForRequests(kGamePath, 2, 20s));
  const size_t pages = site_.RequestsFor(kGamePath).size();
  ASSERT_TRUE(WaitUntilTheMenuTakesClicks({menu_at.x + 20, menu_at.y + 14})) << "no clock past the menu's opening";
  ASSERT_TRUE(ClickAt(Menu(), {20, 14}, [&] { return std::optional(menu_at); }))
      << "the pointer never came over the menu";
  EXPECT_TRUE(site_.WaitForRequests(kGamePath, pages + 1, 20s)) << "刷新 did not reload the page";

  // The close hot spot asks; Return answers OK, and the launcher ends with code 0.
  ASSERT_TRUE(ClickAt(game_window, {area.width() - 12, 12}, in_area)) << "the pointer never came over the game window";
  if (const XDisplay* x = desktop.x()) {
    // Without a window manager nothing gives the question the keyboard: the test does, as one would.
    EXPECT_TRUE(Eventually([&] {
      for (const XWindow w : x->WindowsOf(launcher_->pid()))
        if (x->TextProperty(w, "_NET_WM_NAME") == "关闭窗口") {
          x->Focus(w);
          return true;
        }
      return false;
    })) << "no close question";
  }
  ASSERT_TRUE(PressKeyIn(WindowTitled("关闭窗口"), "Return")) << "the close question never held the keyboard";
  EXPECT_EQ(launcher_->WaitForExit(30s), 0);

  if (desktop.wayland()) {
    // Docks match the running window to its desktop entry by the application id: it is the entry's StartupWMClass.
    const std::string entry =
        ReadFileBytes(folder_.path() / "home/.local/share/applications/Tarsel登录器.desktop");
    std::smatch wm_class, app_id;
    ASSERT_TRUE(std::regex_search(entry, wm_class, std::regex("\nStartupWMClass=([^\n]*)\n"))) << entry;
    const std::string log = LauncherLog();
    ASSERT_TRUE(std::regex_search(log, app_id, std::regex("xdg_toplevel@[0-9]+\\.set_app_id\\(\"([^\"]*)\"\\)")));
    EXPECT_EQ(app_id[1].str(), wm_class[1].str());
    EXPECT_EQ(app_id[1].str(), "tarsel");
  }
}

INSTANTIATE_TEST_SUITE_P(Desktops, DesktopTest,
                         ::testing::Values(DesktopCase{"bare-x", &BareX}, DesktopCase{"openbox", &StartOpenbox},
                                           DesktopCase{"weston", &StartWeston}, DesktopCase{"mutter", &StartMutter}),
                         [](const ::testing::TestParamInfo<DesktopCase>& desktop) {
                           std::string name = desktop.param.name;
                           for (char& c : name)
                             if (c == '-') c = '_';
                           return name;
                         });

}  // namespace
}  // namespace tarsel::test
