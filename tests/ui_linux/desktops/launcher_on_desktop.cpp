#include "launcher_on_desktop.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <thread>

#include "core/graphics/png_decoder.h"
#include "support/linux/launcher_process.h"
#include "support/linux/launcher_test.h"

namespace tarsel::test {

gfx::Image SkinPicture(const std::string& name) {
  const std::string bytes = ReadFileBytes(TARSEL_SOURCE_DIR "/assets/skins/" + name + ".png");
  return gfx::DecodePng(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

int CountOf(const gfx::Image& shot, const gfx::Rect& area, gfx::Rgb colour) {
  const gfx::Rect r = gfx::Intersect(area, {0, 0, shot.width, shot.height});
  int n = 0;
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) n += gfx::ColorOf(shot.at(x, y)) == colour;
  return n;
}

gfx::Rect BoundsOf(const gfx::Image& shot, gfx::Rgb colour, const gfx::Rect& area) {
  const gfx::Rect within = gfx::Intersect(area, {0, 0, shot.width, shot.height});
  gfx::Rect r{within.right, within.bottom, within.left, within.top};
  for (int y = within.top; y < within.bottom; ++y)
    for (int x = within.left; x < within.right; ++x)
      if (gfx::ColorOf(shot.at(x, y)) == colour)
        r = {std::min(r.left, x), std::min(r.top, y), std::max(r.right, x + 1), std::max(r.bottom, y + 1)};
  return r.empty() ? gfx::Rect{} : r;
}

std::string CssColour(gfx::Rgb colour) {
  char text[8];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", colour.r, colour.g, colour.b);
  return text;
}

bool Eventually(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  const auto until = std::chrono::steady_clock::now() + timeout;
  for (;;) {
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
  options.environment = HomeEnvironment((folder_.path() / "home").string());
  for (const auto& [name, value] : desktop_->Environment()) options.environment[name] = value;
  options.environment["TARSEL_GAME_HOST"] = site_.address();
  options.environment["TARSEL_DOWNLOAD_HOST"] = download_.address();
  // The desktop's accessibility bus is not there; GTK need not look for it.
  options.environment["NO_AT_BRIDGE"] = "1";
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
