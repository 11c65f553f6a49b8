// What every game window test starts from: the program's own start (application object, login window as the
// main window, the hidden game window) against loopback hosts, and the hand-off that opens a game window.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "core/graphics/image.h"
#include "support/recording_http_host.h"
#include "ui/form_win/application.h"
#include "ui/game_window_win.h"
#include "ui/login_window_win.h"

namespace tarsel::gfx {
inline void PrintTo(const Rect& r, std::ostream* out) {
  *out << "{" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << "}";
}
}  // namespace tarsel::gfx

namespace tarsel::test {

gfx::Rect ToRect(const RECT& r);

// The primary monitor's work area as the system reports it to this process.
gfx::Rect WorkArea();

// Moves the work area as the taskbar does when it is moved or resized: SPI_SETWORKAREA with SPIF_SENDCHANGE,
// which on Windows announces the change to every top-level window with WM_SETTINGCHANGE. Wine 8.0 sends that
// announcement only when the change is also written to the profile (SPIF_UPDATEINIFILE); where it stays
// silent, the helper broadcasts the message itself, as Windows would. Returns true when Wine announced it.
bool SetWorkArea(const gfx::Rect& area);

gfx::Rect WindowRect(HWND window);
// A child window's rectangle in its parent's client coordinates.
gfx::Rect RectInParent(HWND child);

// The middle of one of the title bar's hot spots, on the screen.
POINT ScreenPointOf(const ui::TFormMain& game, const ui::PictureControl& hot_spot);

// The visible game windows (class TFormMain) of this thread.
std::vector<HWND> VisibleGameWindows();

// How many requests for `target` (path and query, as in the request line) the host has received.
int RequestsFor(const RecordingHttpHost& host, const std::string& target);

// How long a test waits for something that must not happen (a request for a page that is not to be reloaded):
// far longer than the engine takes for a request it does make (a few tens of milliseconds here).
inline constexpr int kQuietPeriodMs = 3000;

// True while a quit message waits in this thread's queue.
bool QuitRequestWaiting();

// The colour the title bar must show at (x, y) of a window `width` pixels wide: the left end's 317 pixels, the
// right end's 181 pixels, and between them the middle picture stretched (its columns are all alike).
gfx::Rgb TitleBarColour(int x, int y, int width);
// How many pixels of the game window's title bar, as the screen shows it, differ from its pictures.
int TitleBarPixelsWrong(const ui::TFormMain& game);
inline bool TitleBarShows(const ui::TFormMain& game) { return TitleBarPixelsWrong(game) == 0; }

// The address the engine last went to or is going to (IWebBrowser2::get_LocationURL).
std::wstring LocationOf(const ui::EmbeddedBrowser& browser);

class GameWindowTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // "http://127.0.0.1:<port>" + path_and_query: an address on the loopback game host.
  std::wstring GameAddress(const std::string& path_and_query) const;
  // "127.0.0.1:<port>" of the game site, and of another host of the test's (the download host).
  std::string GameHost() const;
  std::string OtherHost() const;
  // Navigates the login browser to an address on the game host: the engine fires its before-navigate event
  // inside the call, and the hand-off opens a game window for an address with the marker. Returns the newest
  // game window (nullptr when none was opened by this call).
  ui::TFormMain* HandOff(const std::string& path_and_query);
  // Waits until the game host has received `count` requests for `target`.
  bool WaitForRequests(const std::string& target, int count, int timeout_ms = 5000);

  std::unique_ptr<RecordingHttpHost> game_host_;
  std::unique_ptr<RecordingHttpHost> download_host_;
  std::unique_ptr<ui::Application> app_;
  gfx::Rect original_work_area_;
};

}  // namespace tarsel::test
