/*
 * Drives the built launcher on a desktop that the test started, and reads back what the screen,
 * the X server or the launcher's own log tells of it. The pages are served and the desktop started
 * before the launcher, whose environment is built from both. Pointer work then runs in a loop:
 * move, take the desktop's report, correct the window's place, move again, and click once the two
 * agree. On X the reports are asked of the server; on Wayland they are parsed from the log that
 * WAYLAND_DEBUG fills. Nearly all waiting goes through one polling helper.
 */
#include "launcher_on_desktop.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <thread>

#include "core/graphics/png_decoder.h"
#include "support/linux/launcher_process.h"
#include "support/linux/launcher_test.h"

namespace tarsel::test {

// The path is joined to the source folder by literal concatenation, so TARSEL_SOURCE_DIR has to be
// a string literal.
gfx::Image SkinPicture(const std::string& name) {
  const std::string bytes = ReadFileBytes(TARSEL_SOURCE_DIR "/assets/skins/" + name + ".png");
  return gfx::DecodePng(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

int CountOf(const gfx::Image& shot, const gfx::Rect& area, gfx::Rgb colour) {
  // Clipping first keeps `at` inside the picture when the area runs over an edge; right and bottom
  // are exclusive.
  const gfx::Rect r = gfx::Intersect(area, {0, 0, shot.width, shot.height});
  int n = 0;
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) n += gfx::ColorOf(shot.at(x, y)) == colour;
  return n;
}

gfx::Rect BoundsOf(const gfx::Image& shot, gfx::Rgb colour, const gfx::Rect& area) {
  const gfx::Rect within = gfx::Intersect(area, {0, 0, shot.width, shot.height});
  // Starts inside out, so the first match sets all four sides: within {0, 0, 100, 80} it starts as
  // {100, 80, 0, 0}, and a single match at (5, 7) makes it {5, 7, 6, 8}. With no match it stays
  // inside out and is returned as a default rectangle.
  gfx::Rect r{within.right, within.bottom, within.left, within.top};
  for (int y = within.top; y < within.bottom; ++y)
    for (int x = within.left; x < within.right; ++x)
      if (gfx::ColorOf(shot.at(x, y)) == colour)
        r = {std::min(r.left, x), std::min(r.top, y), std::max(r.right, x + 1), std::max(r.bottom, y + 1)};
  return r.empty() ? gfx::Rect{} : r;
}

std::string CssColour(gfx::Rgb colour) {
  // Seven characters and the terminating zero: {0xd0, 0x1a, 0xa0} gives "#d01aa0".
  char text[8];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", colour.r, colour.g, colour.b);
  return text;
}

bool Eventually(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  const auto until = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    // Tested before the deadline is looked at, so `done` runs at least once, and variables it
    // fills hold the values of its last run even after a timeout. A slow `done` can overrun the
    // timeout.
    if (done()) return true;
    if (std::chrono::steady_clock::now() >= until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

void LauncherOnDesktop::ServeTheTestsPages() {
  site_.Serve("/game/index.html",
              SitePage::Html(PlainPage(CssColour(kLoginPageColour),
                                       "<script>"
                                       "document.addEventListener('mousedown', e => fetch('/game/clicked?x=' + "
                                       "e.clientX + '&y=' + e.clientY));"
                                       "const poll = setInterval(() => fetch('/game/go').then(r => { if (r.ok) { "
                                       "clearInterval(poll); location.href = '/game/server_list_pc.html'; } }), 150);"
                                       "</script>")));
  // The first animation callback runs before the page's first frame is painted; the second comes
  // with the next frame, so the request means that one has been through.
  site_.Serve("/game/server_list_pc.html",
              SitePage::Html(PlainPage(CssColour(kGamePageColour),
                                       "<script>requestAnimationFrame(() => requestAnimationFrame(() => "
                                       "fetch('/game/painted')));</script>")));
}

void LauncherOnDesktop::StartDesktop(std::unique_ptr<Desktop> (*start)(const std::string& folder)) {
  const std::filesystem::path folder = folder_.path() / "desktop";
  std::filesystem::create_directories(folder);
  desktop_ = start(folder.string());
}

void LauncherOnDesktop::StartLauncher(const std::map<std::string, std::string>& extra) {
  BackgroundProcess::Options options;
  // Later assignments win: the desktop's variables replace those of the home folder, and `extra`
  // comes last so that a test can override what is set here.
  options.environment = HomeEnvironment((folder_.path() / "home").string());
  for (const auto& [name, value] : desktop_->Environment()) options.environment[name] = value;
  options.environment["TARSEL_GAME_HOST"] = site_.address();
  options.environment["TARSEL_DOWNLOAD_HOST"] = download_.address();
  // The desktop's accessibility bus is not there; GTK need not look for it.
  options.environment["NO_AT_BRIDGE"] = "1";
  if (desktop_->wayland()) options.environment["WAYLAND_DEBUG"] = "client";
  for (const auto& [name, value] : extra) options.environment[name] = value;
  options.removed = desktop_->RemovedVariables();
  options.log_file = (folder_.path() / "launcher.log").string();
  launcher_ = std::make_unique<BackgroundProcess>(std::vector<std::string>{TARSEL_LAUNCHER_PROGRAM}, options);
}

std::string LauncherOnDesktop::LauncherLog() const { return ReadFileBytes(folder_.path() / "launcher.log"); }

std::optional<gfx::Rect> LauncherOnDesktop::XWindowOfSize(int width, int height) const {
  const XDisplay* x = desktop_->x();
  if (!x) return std::nullopt;
  std::optional<gfx::Rect> found;
  // Waits up to Eventually's default 30 s; an X desktop without such a window by then gives
  // nullopt, a desktop without X gives it at once.
  Eventually([&] {
    for (const XWindow w : x->WindowsOf(launcher_->pid())) {
      const gfx::Rect r = x->Geometry(w);
      if (r.width() == width && r.height() == height) found = r;
    }
    return found.has_value();
  });
  return found;
}

}  // namespace tarsel::test

namespace tarsel::test {

std::optional<ReportedWindow> LauncherOnDesktop::XReportOf(unsigned long window) const {
  const XDisplay* x = desktop_->x();
  if (!x || !window) return std::nullopt;
  const gfx::Rect r = x->Geometry(window);
  return ReportedWindow{x->TextProperty(window, "_NET_WM_NAME"), x->IsPopup(window), r.width(), r.height()};
}

std::optional<ReportedPointer> LauncherOnDesktop::ReportedPointerPlace() const {
  if (desktop_->wayland()) return WaylandClientLog(LauncherLog()).pointer();
  const auto place = desktop_->x()->PointerIn(launcher_->pid());
  if (!place) return std::nullopt;
  return ReportedPointer{*XReportOf(place->window), place->x, place->y};
}

std::optional<ReportedWindow> LauncherOnDesktop::ReportedKeyboardFocus() const {
  if (desktop_->wayland()) return WaylandClientLog(LauncherLog()).keyboard();
  return XReportOf(desktop_->x()->KeyboardFocusOf(launcher_->pid()));
}

std::optional<ReportedPointer> LauncherOnDesktop::MovePointerAndReport(
    layout::Point to, const std::function<bool(const ReportedPointer&)>& wanted) {
  // On Wayland a report is the compositor's word to the launcher, which comes a moment after the move: one from
  // before it says nothing of it. (A move to where the pointer already is sends no event: the last report stands.)
  const int before = desktop_->wayland() ? WaylandClientLog(LauncherLog()).pointer_events() : 0;
  desktop_->MovePointer(to.x, to.y);
  std::optional<ReportedPointer> report;
  Eventually(
      [&] {
        if (desktop_->wayland()) {
          const WaylandClientLog log(LauncherLog());
          // Set before the check for freshness, so a timeout can return a report that is old or
          // not `wanted`. Callers have to test what they get.
          report = log.pointer();
          if (log.pointer_events() <= before) return false;
        } else {
          report = ReportedPointerPlace();
        }
        return report && wanted(*report);
      },
      std::chrono::seconds(5));
  return report;
}

// Example: `locate` says (100, 50) and `at` is (20, 14), so the pointer goes to (120, 64). If the
// window reports (15, 14) there, it really lies at (105, 50); the next move goes to (125, 64), and
// a report of (20, 14) confirms it. A wrong report costs the full wait of MovePointerAndReport,
// and the 60 s are checked between rounds.
std::optional<layout::Point> LauncherOnDesktop::PointAt(const WindowMatch& is_window, layout::Point at,
                                                        const std::function<std::optional<layout::Point>()>& locate) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  std::optional<layout::Point> seen = locate();
  while (seen && std::chrono::steady_clock::now() < until) {
    const layout::Point to{seen->x + at.x, seen->y + at.y};
    const std::optional<ReportedPointer> report = MovePointerAndReport(
        to, [&](const ReportedPointer& r) { return is_window(r.window) && r.x == at.x && r.y == at.y; });
    if (!report || !is_window(report->window)) {
      // Not over the window: it lies elsewhere now, or is not there yet.
      seen = locate();
      continue;
    }
    // Compared again here because a pointer already on the spot causes no new Wayland event: the
    // wait times out, yet the standing report is right.
    if (report->x == at.x && report->y == at.y) return seen;
    // Over the window, but at another place of it: the window has moved since it was seen.
    seen = layout::Point{to.x - report->x, to.y - report->y};
  }
  return std::nullopt;
}

std::optional<layout::Point> LauncherOnDesktop::ClickAt(const WindowMatch& is_window, layout::Point at,
                                                        const std::function<std::optional<layout::Point>()>& locate) {
  const std::optional<layout::Point> origin = PointAt(is_window, at, locate);
  if (origin) {
    desktop_->ClickHere();
    // Read after the click, so that the menu's guard time is not counted from before the press.
    // Wayland takes the press time from the log instead.
    if (!desktop_->wayland()) last_click_x_time_ = desktop_->x()->ServerTime();
  }
  return origin;
}

bool LauncherOnDesktop::WaitUntilTheMenuTakesClicks(layout::Point near) {
  constexpr uint32_t kMenuGuard = 500;  // milliseconds, GTK's own
  if (!desktop_->wayland()) {
    const XDisplay* x = desktop_->x();
    if (!last_click_x_time_) return false;
    return Eventually([&] { return x->ServerTime() - *last_click_x_time_ > kMenuGuard; }, std::chrono::seconds(10));
  }
  // Read before the pointer moves, and meant to follow the click that opened the menu; with no
  // press in the log there is nothing to count from.
  const std::optional<uint32_t> opened = WaylandClientLog(LauncherLog()).last_press_time();
  if (!opened) return false;
  int moves = 0;
  return Eventually(
      [&] {
        // Alternating between near.x and near.x + 1 makes new pointer events, without which the
        // last time in the log would stand still.
        MovePointerAndReport({near.x + moves++ % 2, near.y}, [](const ReportedPointer&) { return true; });
        const std::optional<uint32_t> now = WaylandClientLog(LauncherLog()).last_pointer_time();
        // Unsigned 32-bit subtraction survives the clock's wrap: opened at 4294967200 and now at
        // 500 gives 596, which is past the guard.
        return now && static_cast<uint32_t>(*now - *opened) > kMenuGuard;
      },
      std::chrono::seconds(10));
}

bool LauncherOnDesktop::PressKeyIn(const WindowMatch& is_window, const std::string& key) {
  // PressKey names no window, so the focus is checked first; on a timeout no key is sent.
  if (!Eventually([&] {
        const std::optional<ReportedWindow> focus = ReportedKeyboardFocus();
        return focus && is_window(*focus);
      }))
    return false;
  desktop_->PressKey(key);
  return true;
}

WindowMatch LoginWindow() { return WindowOfSize(layout::kLoginWidth, layout::kLoginHeight); }

WindowMatch WindowOfSize(int width, int height) {
  // Menus are ruled out, so a popup that happens to have the same size is not taken for the
  // window.
  return [=](const ReportedWindow& w) { return !w.menu && w.width == width && w.height == height; };
}

WindowMatch WindowTitled(const std::string& title) {
  // The title is captured by copy, so the matcher can outlive the argument.
  return [=](const ReportedWindow& w) { return !w.menu && w.title == title; };
}

WindowMatch Menu() {
  return [](const ReportedWindow& w) { return w.menu; };
}

}  // namespace tarsel::test
