// A home folder in which the launcher's data or cache folder cannot be a folder: the launcher says which folder
// and why in the error box, once, and runs on with a store that lasts this run only; the login window shows its
// page and the program ends normally.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "core/layout/login_layout.h"
#include "support/linux/event_pump.h"
#include "support/linux/launcher_process.h"
#include "support/linux/launcher_test.h"
#include "support/linux/test_desktop.h"
#include "support/recording_http_host.h"
#include "support/site_host.h"
#include "support/temp_dir.h"

namespace tarsel::test {
namespace {

namespace fs = std::filesystem;

constexpr gfx::Rgb kLoginPageGreen{0x13, 0x26, 0x17};

struct BrokenHome {
  const char* what;
  // Spoils the home folder (and the environment) before the start.
  std::function<void(const fs::path& home, std::map<std::string, std::string>& environment)> spoil;
};

void PrintTo(const BrokenHome& c, std::ostream* out) { *out << c.what; }

const BrokenHome kHomes[] = {
    {"XDG_DATA_HOME is a file",
     [](const fs::path& home, std::map<std::string, std::string>& environment) {
       WriteFileBytes(home / "data-file", "not a folder");
       environment["XDG_DATA_HOME"] = (home / "data-file").string();
     }},
    {"XDG_CACHE_HOME is a file",
     [](const fs::path& home, std::map<std::string, std::string>& environment) {
       WriteFileBytes(home / "cache-file", "not a folder");
       environment["XDG_CACHE_HOME"] = (home / "cache-file").string();
     }},
    {"the launcher's data folder is a file",
     [](const fs::path& home, std::map<std::string, std::string>&) {
       WriteFileBytes(home / ".local/share/tarsel", "not a folder");
     }},
};

class HomeFolderTest : public ::testing::TestWithParam<BrokenHome> {
 protected:
  void SetUp() override {
    site_.Serve("/game/index.html", SitePage::Html(PlainPage("#132617")));
    const gfx::Rect screen = TestDisplay().Screen();
    TestDisplay().MovePointer(screen.right - 1, screen.bottom - 1);
  }
  // The launcher's windows with the application's title that are not the login window: its boxes.
  std::vector<XWindow> Boxes(LauncherProcess& launcher) {
    std::vector<XWindow> boxes;
    for (const XWindow w : TestDisplay().WindowsOf(launcher.pid())) {
      const gfx::Rect r = TestDisplay().Geometry(w);
      if (TestDisplay().TextProperty(w, "_NET_WM_NAME") == "Tarsel登录器" &&
          !(r.width() == layout::kLoginWidth && r.height() == layout::kLoginHeight))
        boxes.push_back(w);
    }
    return boxes;
  }
  XWindow LoginWindow(LauncherProcess& launcher) {
    for (const XWindow w : TestDisplay().WindowsOf(launcher.pid())) {
      const gfx::Rect r = TestDisplay().Geometry(w);
      if (r.width() == layout::kLoginWidth && r.height() == layout::kLoginHeight) return w;
    }
    return 0;
  }

  TempDir home_{"tarsel broken home"};
  SiteHost site_;
  RecordingHttpHost download_{std::vector<ScriptedAnswer>(2, ScriptedAnswer::Ok(""))};
};

TEST_P(HomeFolderTest, SaysWhichFolderOnceAndRunsWithAStoreOfThisRun) {
  auto environment = HomeEnvironment(home_.path().string());
  environment["TARSEL_GAME_HOST"] = site_.address();
  environment["TARSEL_DOWNLOAD_HOST"] = download_.address();
  GetParam().spoil(home_.path(), environment);
  LauncherProcess launcher(environment, (home_.path() / "launcher.log").string());

  XWindow box = 0;
  ASSERT_TRUE(PumpUntil([&] {
    const auto boxes = Boxes(launcher);
    box = boxes.empty() ? 0 : boxes.front();
    return box != 0 || !launcher.running();
  }));
  ASSERT_TRUE(launcher.running()) << "the launcher ended";
  ASSERT_NE(box, 0u) << "the error box";
  TestDisplay().Focus(box);
  TestDisplay().PressKeys({"Return"});

  XWindow login = 0;
  ASSERT_TRUE(PumpUntil([&] { return (login = LoginWindow(launcher)) != 0; })) << "the login window";
  const gfx::Rect window = TestDisplay().Geometry(login);
  const gfx::Rect browser{window.left + layout::kLoginBrowser.left, window.top + layout::kLoginBrowser.top,
                          window.left + layout::kLoginBrowser.right, window.top + layout::kLoginBrowser.bottom};
  EXPECT_TRUE(PumpUntil([&] {
    int green = 0;
    for (const uint32_t p : TestDisplay().Capture(browser).pixels) green += gfx::ColorOf(p) == kLoginPageGreen;
    return green >= 5000;
  })) << "the login page shows";
  EXPECT_TRUE(Boxes(launcher).empty()) << "the box shows once";
  EXPECT_TRUE(launcher.running());
  TestDisplay().Click(window.left + layout::kLoginCloseHotSpot.left + 12, window.top + layout::kLoginCloseHotSpot.top + 12);
  EXPECT_EQ(launcher.WaitForExit(std::chrono::seconds(20)), 0);
}

std::string CaseName(const ::testing::TestParamInfo<BrokenHome>& param) {
  return std::to_string(param.index);
}

INSTANTIATE_TEST_SUITE_P(BrokenHomes, HomeFolderTest, ::testing::ValuesIn(kHomes), CaseName);

}  // namespace
}  // namespace tarsel::test
