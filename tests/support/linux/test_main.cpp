// The main of every GTK test program: the desktop it runs on (test_desktop.h), GTK, then the tests.
#include <gtk/gtk.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "support/linux/test_desktop.h"
#include "support/temp_dir.h"

namespace tarsel::test {
namespace {

XDisplay* g_display = nullptr;
PublishedWorkArea* g_work_area = nullptr;
std::string g_home;

void UseFolder(const char* variable, const std::string& path) {
  std::filesystem::create_directories(path);
  setenv(variable, path.c_str(), 1);
}

}  // namespace

XDisplay& TestDisplay() { return *g_display; }
PublishedWorkArea& TestWorkArea() { return *g_work_area; }
const char* TestHome() { return g_home.c_str(); }

gfx::Rect ScreenArea() { return TestDisplay().Screen(); }

}  // namespace tarsel::test

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) {
    std::fprintf(stderr, "these tests need an X display: run them through tools/test.sh linux, which starts one\n");
    return 1;
  }
  const tarsel::test::TempDir home("tarsel home");
  tarsel::test::g_home = home.path().string();
  tarsel::test::UseFolder("HOME", tarsel::test::g_home);
  tarsel::test::UseFolder("XDG_DATA_HOME", tarsel::test::g_home + "/.local/share");
  tarsel::test::UseFolder("XDG_CACHE_HOME", tarsel::test::g_home + "/.cache");
  tarsel::test::UseFolder("XDG_CONFIG_HOME", tarsel::test::g_home + "/.config");
  tarsel::test::UseFolder("XDG_STATE_HOME", tarsel::test::g_home + "/.local/state");
  // The desktop's accessibility bus is not there under the rig; GTK need not look for it.
  setenv("NO_AT_BRIDGE", "1", 1);

  auto x = std::make_unique<tarsel::test::XDisplay>();
  tarsel::test::g_display = x.get();
  // Published before GTK starts, so GDK sees the window manager's conventions from its first look.
  auto area = std::make_unique<tarsel::test::PublishedWorkArea>(*x, tarsel::test::ScreenArea());
  tarsel::test::g_work_area = area.get();
  gtk_init(&argc, &argv);
  const int result = RUN_ALL_TESTS();
  area.reset();
  x.reset();
  return result;
}
