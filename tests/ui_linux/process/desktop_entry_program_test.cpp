// The desktop entries as the built program leaves them. What a dock needs to show the running launcher under its
// entry: the windows' class (X11 WM_CLASS) is the entry's StartupWMClass whatever the program's file is called,
// the entry names the icon that the program put into the user's icon theme at every size, desktop-file-validate
// accepts the entry, and the windows carry the icon themselves for window managers that read it there. And a
// menu folder that cannot be written costs the player nothing but that copy: no box, the desktop copy written.
#include <glib.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/graphics/png_decoder.h"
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

namespace fs = std::filesystem;

constexpr gfx::Rgb kLoginButton{0x2f, 0x6b, 0x3a};

// WM_CLASS: the window's instance name and class, each ended by a NUL.
std::vector<std::string> WindowClass(XWindow window) {
  const std::string text = TestDisplay().TextProperty(window, "WM_CLASS");
  std::vector<std::string> parts;
  for (size_t start = 0; start < text.size();) {
    const size_t end = text.find('\0', start);
    parts.push_back(text.substr(start, end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return parts;
}

std::string EntryValue(const fs::path& entry, const char* key) {
  g_autoptr(GKeyFile) file = g_key_file_new();
  if (!g_key_file_load_from_file(file, entry.c_str(), G_KEY_FILE_NONE, nullptr)) return "<unreadable>";
  g_autofree char* value = g_key_file_get_string(file, "Desktop Entry", key, nullptr);
  return value ? value : "<missing>";
}

gfx::Image CommittedIcon(int size) {
  const std::string png = ReadFileBytes(TARSEL_SOURCE_DIR "/assets/icons/tarsel-" + std::to_string(size) + ".png");
  return gfx::DecodePng(reinterpret_cast<const uint8_t*>(png.data()), png.size());
}

class DesktopEntryProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string page = ReadFileBytes(TARSEL_SOURCE_DIR "/demo/site/game/index.html");
    site_.Serve("/game/index.html", SitePage::Html(page));
    site_.Serve("/game/server_list_pc.html",
                SitePage::Html(ReadFileBytes(TARSEL_SOURCE_DIR "/demo/site/game/server_list_pc.html")));
    const gfx::Rect screen = TestDisplay().Screen();
    TestDisplay().MovePointer(screen.right - 1, screen.bottom - 1);
    // The player keeps the launcher under a name of their own.
    fs::create_directories(folder_);
    fs::copy_file(TARSEL_LAUNCHER_PROGRAM, program_);
  }

  std::unique_ptr<LauncherProcess> Start() {
    auto environment = HomeEnvironment(home_.path().string());
    environment["TARSEL_GAME_HOST"] = site_.address();
    environment["TARSEL_DOWNLOAD_HOST"] = download_.address();
    return std::make_unique<LauncherProcess>(std::vector<std::string>{program_.string()}, environment,
                                             (home_.path() / "launcher.log").string());
  }


  fs::path MenuEntry() const { return home_.path() / ".local/share/applications/Tarsel登录器.desktop"; }
  fs::path DesktopEntry() const { return home_.path() / "Desktop/Tarsel登录器.desktop"; }

  TempDir home_{"tarsel player"};
  fs::path folder_ = home_.path() / "我的游戏";
  fs::path program_ = folder_ / "Tarsel Launcher (1)";
  SiteHost site_;
  RecordingHttpHost download_{std::vector<ScriptedAnswer>(4, ScriptedAnswer::Ok(""))};
};

TEST_F(DesktopEntryProgramTest, TheEntrysStartupWMClassIsTheClassOfEveryWindowThePlayerSees) {
  auto launcher = Start();
  const XWindow login = WaitForWindowOfSize(launcher->pid(), layout::kLoginWidth, layout::kLoginHeight);
  ASSERT_NE(login, 0u);
  ASSERT_TRUE(PumpUntil([&] { return fs::exists(MenuEntry()); }));
  const std::string entry_class = EntryValue(MenuEntry(), "StartupWMClass");
  EXPECT_EQ(entry_class, "tarsel");
  // Both the instance name and the class: docks match the entry against either.
  EXPECT_EQ(WindowClass(login), (std::vector<std::string>{entry_class, entry_class}));
  EXPECT_EQ(EntryValue(MenuEntry(), "Exec"), "\"" + program_.string() + "\"");
  EXPECT_EQ(std::system(("desktop-file-validate '" + MenuEntry().string() + "'").c_str()), 0);

  // After the hand-off the game window stands in the dock under the same entry.
  const gfx::Rect window = TestDisplay().Geometry(login);
  const gfx::Rect browser{window.left + layout::kLoginBrowser.left, window.top + layout::kLoginBrowser.top,
                          window.left + layout::kLoginBrowser.right, window.top + layout::kLoginBrowser.bottom};
  ASSERT_TRUE(PumpUntil([&] {
    int button = 0;
    for (const uint32_t p : TestDisplay().Capture(browser).pixels) button += gfx::ColorOf(p) == kLoginButton;
    return button >= 500;
  }));
  TestDisplay().Click(browser.left + 280 + 24, browser.top + 42 + 28);  // the demo form's 登录 button
  const gfx::Rect screen = TestDisplay().Screen();
  const XWindow game = WaitForWindowOfSize(launcher->pid(), screen.width(), screen.height());
  ASSERT_NE(game, 0u);
  EXPECT_EQ(WindowClass(game), (std::vector<std::string>{entry_class, entry_class}));
}

TEST_F(DesktopEntryProgramTest, TheEntrysIconIsInTheUsersIconThemeAtEverySizeAndOnTheWindows) {
  auto launcher = Start();
  const XWindow login = WaitForWindowOfSize(launcher->pid(), layout::kLoginWidth, layout::kLoginHeight);
  ASSERT_NE(login, 0u);
  ASSERT_TRUE(PumpUntil([&] { return fs::exists(MenuEntry()); }));
  const std::string icon = EntryValue(MenuEntry(), "Icon");
  EXPECT_EQ(icon, "tarsel");
  for (const int size : {16, 24, 32, 48, 64, 128, 256}) {
    SCOPED_TRACE(size);
    const std::string n = std::to_string(size);
    const fs::path installed = home_.path() / ".local/share/icons/hicolor" / (n + "x" + n) / "apps" / (icon + ".png");
    EXPECT_EQ(ReadFileBytes(installed),
              ReadFileBytes(TARSEL_SOURCE_DIR "/assets/icons/tarsel-" + std::to_string(size) + ".png"));
  }

  // _NET_WM_ICON: width, height and straight ARGB rows for each size, one after another.
  const std::vector<long> property = TestDisplay().NumberProperty(login, "_NET_WM_ICON");
  std::vector<int> sizes;
  for (size_t at = 0; at + 2 <= property.size();) {
    const int width = static_cast<int>(property[at]), height = static_cast<int>(property[at + 1]);
    SCOPED_TRACE(width);
    ASSERT_EQ(width, height);
    ASSERT_LE(at + 2 + static_cast<size_t>(width) * height, property.size());
    sizes.push_back(width);
    const gfx::Image expected = CommittedIcon(width);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        const uint32_t want = expected.at(x, y);
        const auto argb = static_cast<uint32_t>(property[at + 2 + static_cast<size_t>(y) * width + x]);
        ASSERT_EQ(argb >> 24, gfx::AlphaOf(want)) << x << ", " << y;
        // Partly transparent pixels pass through premultiplication and back.
        if (gfx::AlphaOf(want) == 255) {
          ASSERT_EQ(argb, want) << x << ", " << y;
        }
      }
    at += 2 + static_cast<size_t>(width) * height;
  }
  EXPECT_EQ(sizes, (std::vector<int>{32, 16, 24, 48, 64, 128}));
}

// A file where the menu folder should be: the menu copy cannot be written, which holds for root as well (no
// permission would). The start goes on as if nothing happened: no box, the desktop copy written, the login window
// the only window.
TEST_F(DesktopEntryProgramTest, AMenuFolderThatCannotBeWrittenShowsNoBoxAndTheDesktopCopyIsWritten) {
  HomeEnvironment(home_.path().string());
  fs::create_directories(home_.path() / "Desktop");
  WriteFileBytes(MenuEntry().parent_path(), "not a folder");
  auto launcher = Start();
  const XWindow login = WaitForWindowOfSize(launcher->pid(), layout::kLoginWidth, layout::kLoginHeight);
  ASSERT_NE(login, 0u) << "the login window shows: no box holds up the start";
  ASSERT_TRUE(PumpUntil([&] { return fs::exists(DesktopEntry()); }));
  EXPECT_EQ(EntryValue(DesktopEntry(), "Exec"), "\"" + program_.string() + "\"");
  EXPECT_EQ(std::system(("desktop-file-validate '" + DesktopEntry().string() + "'").c_str()), 0);
  EXPECT_TRUE(fs::is_regular_file(MenuEntry().parent_path())) << "left as it was";
  EXPECT_EQ(TestDisplay().WindowsOf(launcher->pid()), std::vector<XWindow>{login}) << "no other window";
  EXPECT_TRUE(launcher->running());
}

}  // namespace
}  // namespace tarsel::test
