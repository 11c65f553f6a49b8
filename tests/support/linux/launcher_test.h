// What the in-process launcher tests start from: the program's own start (application object, login window as
// the main window, the hidden game window, then the loop's first step, which shows the login window) against a
// loopback game site and a download host that offers nothing newer, plus what the tests look at: X windows,
// pixels, pages.
#pragma once

#include <gtest/gtest.h>
#include <webkit2/webkit2.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "core/graphics/image.h"
#include "support/linux/x_display.h"
#include "support/recording_http_host.h"
#include "support/site_host.h"
#include "ui/form_linux/application.h"
#include "ui/game_window_linux.h"
#include "ui/login_window_linux.h"

namespace tarsel::gfx {
inline void PrintTo(const Rect& r, std::ostream* out) {
  *out << "{" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << "}";
}
inline void PrintTo(const Rgb& c, std::ostream* out) {
  *out << "rgb(" << int{c.r} << ", " << int{c.g} << ", " << int{c.b} << ")";
}
}  // namespace tarsel::gfx

namespace tarsel::test {

// The X window of a form.
XWindow XWindowOf(const ui::Form& form);
// Its rectangle on the screen, as the X server has it.
gfx::Rect ScreenRectOf(const ui::Form& form);
// Whether the X server shows the form's window. GTK counts a window mapped as soon as it has asked for it; a click
// the test sends through its own connection before the server has shown the window reaches whatever lies below.
bool ShownOnTheScreen(const ui::Form& form);

// Waits until the browser has finished loading a page (and says so).
bool WaitForLoad(WebKitWebView* view);
// Runs `script` in the page's main frame and returns its result as text (a thrown error or a timeout gives
// "<error: ...>"). The engine counts a script run this way as the player's own action.
std::string RunScript(WebKitWebView* view, const std::string& script);

// Writes a picture as PNG under the build's folder of test screenshots; returns the path.
std::string SaveScreenshot(const gfx::Image& picture, const std::string& name);

// A page whose whole body is one colour, filling any browser area.
std::string PlainPage(const std::string& css_colour, const std::string& body = "");

class LauncherTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The entry sequence up to the loop, then what the loop does first: the login window shows.
  void StartLauncher();
  // Waits until the login browser has loaded its first page (or the page it went on to, when that one moved on as
  // it loaded).
  void WaitForLoginPage();
  // Waits until the login window is on the screen. A page that hands off as it loads may do so before the window
  // is first shown, and the hand-off hides it for good: only a test whose page stays may wait for this.
  void WaitForShownLoginWindow();
  // Starts, then waits for the login page to be loaded and the login window shown.
  void StartAndWaitForShownLoginPage();
  // The page the game site serves as the login page, /game/index.html.
  void ServeLoginPage(const std::string& html) { site_.Serve("/game/index.html", SitePage::Html(html)); }

  ui::TFormLogin& login() const { return *ui::FormLogin; }
  std::vector<ui::TFormMain*> GameWindows() const { return ui::FormLogin->GameWindows(); }
  bool QuitRequested() const { return app_ && app_->terminated(); }

  SiteHost site_;
  std::unique_ptr<RecordingHttpHost> download_host_;
  std::unique_ptr<ui::Application> app_;
};

}  // namespace tarsel::test
