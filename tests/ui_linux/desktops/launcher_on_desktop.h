// What the desktop tests start from: the built launcher as a process of its own on a desktop the test started, with
// its own home folder, against the test's game site and a download host that offers nothing newer; and the few
// ways a test looks at a screen.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "core/graphics/image.h"
#include "core/layout/login_layout.h"
#include "support/linux/background_process.h"
#include "support/linux/desktops.h"
#include "support/linux/wayland_client_log.h"
#include "support/recording_http_host.h"
#include "support/site_host.h"
#include "support/temp_dir.h"

namespace tarsel::test {

// A committed skin picture, read from the source tree.
gfx::Image SkinPicture(const std::string& name);
// How many pixels of `area` (clipped to the picture) are exactly `colour`.
int CountOf(const gfx::Image& shot, const gfx::Rect& area, gfx::Rgb colour);
// The smallest rectangle holding every pixel of `colour` inside `area`; empty when there is none.
gfx::Rect BoundsOf(const gfx::Image& shot, gfx::Rgb colour, const gfx::Rect& area);
// "#rrggbb".
std::string CssColour(gfx::Rgb colour);
// Waits (without a GLib loop: these tests watch other processes) until `done` holds.
bool Eventually(const std::function<bool()>& done, std::chrono::milliseconds timeout = std::chrono::seconds(30));

// The test's login page: one colour no picture of the launcher has, over the whole login area. It tells the site
// where a click reached it (/game/clicked?x=..&y=..) and moves on by itself to /game/server_list_pc.html once the
// site has a page at /game/go.
inline constexpr gfx::Rgb kLoginPageColour{0xd0, 0x1a, 0xa0};
// The test's game page: another such colour. It tells the site (/game/painted) once the engine has drawn it.
inline constexpr gfx::Rgb kGamePageColour{0x1e, 0x6e, 0xc8};

// Picks one of the launcher's windows by what the desktop reports of it.
using WindowMatch = std::function<bool(const ReportedWindow&)>;

class LauncherOnDesktop : public ::testing::Test {
 protected:
  // Serves the test's login page and game page.
  void ServeTheTestsPages();
  // Starts the desktop in a folder of the test's own.
  void StartDesktop(std::unique_ptr<Desktop> (*start)(const std::string& folder));
  // Starts the launcher on the desktop, with `extra` in its environment. On Wayland it logs its messages to and
  // from the compositor (WAYLAND_DEBUG=client): what the compositor told it is how a test learns where the pointer
  // and the keyboard are.
  void StartLauncher(const std::map<std::string, std::string>& extra = {});
  std::string LauncherLog() const;
  // The launcher's viewable X window of this size, on an X desktop, once there is one.
  std::optional<gfx::Rect> XWindowOfSize(int width, int height) const;

  // Which of the launcher's windows the desktop says holds the pointer, and where in it; which holds the keyboard.
  // On X the server says so; on Wayland the compositor's events to the launcher do.
  std::optional<ReportedPointer> ReportedPointerPlace() const;
  std::optional<ReportedWindow> ReportedKeyboardFocus() const;

  // Moves the pointer to `to` and returns the desktop's report once one from after the move is `wanted`, or else
  // the last report when none is within a few seconds.
  std::optional<ReportedPointer> MovePointerAndReport(layout::Point to,
                                                      const std::function<bool(const ReportedPointer&)>& wanted);

  // Puts the pointer on `at` (window pixels) of the launcher's window that `is_window` picks, which `locate` says
  // lies at a place of the screen, and returns where the window lies once the desktop reports the pointer there.
  // A report is taken only when it confirms where the window was seen before (by `locate`, or by the report before
  // it): a window that the desktop is still placing is followed until it stays. nullopt when the pointer never
  // came over the window.
  std::optional<layout::Point> PointAt(const WindowMatch& is_window, layout::Point at,
                                       const std::function<std::optional<layout::Point>()>& locate);
  // PointAt, then one click there. The click is never repeated: one that is lost fails the test that waits for it.
  std::optional<layout::Point> ClickAt(const WindowMatch& is_window, layout::Point at,
                                       const std::function<std::optional<layout::Point>()>& locate);
  // GTK's menus take no click on an item within half a second of the press that opened the menu, by the
  // desktop's clock (the press's own release must choose nothing; a click that quick leaves the menu open). After
  // a click that opened a menu: waits until the desktop's clock is past that, by the X server's time or, on
  // Wayland, by the time on the launcher's pointer events as the pointer moves a pixel to and fro at `near`.
  bool WaitUntilTheMenuTakesClicks(layout::Point near);
  // Waits until the window `is_window` picks holds the keyboard focus, then presses `key` once.
  bool PressKeyIn(const WindowMatch& is_window, const std::string& key);

  TempDir folder_{"tarsel desktop"};
  SiteHost site_;
  RecordingHttpHost download_{std::vector<ScriptedAnswer>(4, ScriptedAnswer::Ok(""))};
  std::unique_ptr<Desktop> desktop_;
  std::unique_ptr<BackgroundProcess> launcher_;

 private:
  std::optional<ReportedWindow> XReportOf(unsigned long window) const;

  std::optional<unsigned long> last_click_x_time_;  // the X server's time just after the last click
};

// The launcher's windows, as the tests pick them: a window by its size (a game window has the desktop's area), the
// login window by its size, the close question by its title, a menu.
WindowMatch WindowOfSize(int width, int height);
WindowMatch LoginWindow();
WindowMatch WindowTitled(const std::string& title);
WindowMatch Menu();

}  // namespace tarsel::test
