#include "core/shell/desktop_entry.h"

#include <gtest/gtest.h>

namespace tarsel {
namespace {

TEST(DesktopEntryText, HoldsEveryKeyOnceInItsPlace) {
  const DesktopEntry entry{"Tarsel登录器", "/home/p/Games/tarsel", "/home/p/Games", "tarsel", "tarsel"};
  EXPECT_EQ(DesktopEntryText(entry),
            "[Desktop Entry]\n"
            "Type=Application\n"
            "Name=Tarsel登录器\n"
            "Exec=\"/home/p/Games/tarsel\"\n"
            "Path=/home/p/Games\n"
            "Icon=tarsel\n"
            "StartupWMClass=tarsel\n"
            "Terminal=false\n"
            "Categories=Game;\n");
}

TEST(ExecArgument, QuotesWhatTheDesktopWouldReadOtherwise) {
  struct Case {
    const char* path;
    const char* value;
  };
  const Case cases[] = {
      {"/opt/tarsel", R"("/opt/tarsel")"},
      {"/home/p/My Games/tarsel", R"("/home/p/My Games/tarsel")"},
      {"/home/p/游戏 登录器/tarsel", R"("/home/p/游戏 登录器/tarsel")"},
      {"/home/p/say \"hi\"/tarsel", R"("/home/p/say \\"hi\\"/tarsel")"},
      {"/home/p/back\\slash/tarsel", R"("/home/p/back\\\\slash/tarsel")"},
      {"/home/p/$HOME/tarsel", R"("/home/p/\\$HOME/tarsel")"},
      {"/home/p/`cmd`/tarsel", R"("/home/p/\\`cmd\\`/tarsel")"},
      {"/home/p/100%/tarsel", R"("/home/p/100%%/tarsel")"},
      {"/home/p/%f/tarsel", R"("/home/p/%%f/tarsel")"},
      {"/home/p/it's/tarsel", R"("/home/p/it's/tarsel")"},
      {"/home/p/a;b&c|d<e>f*?#~()/tarsel", R"("/home/p/a;b&c|d<e>f*?#~()/tarsel")"},
      {"/home/p/tab\there/tarsel", R"("/home/p/tab\there/tarsel")"},
      {"/home/p/line\nbreak/tarsel", R"("/home/p/line\nbreak/tarsel")"},
  };
  for (const Case& c : cases) EXPECT_EQ(ExecArgument(c.path), c.value) << c.path;
}

TEST(DesktopFolderFromUserDirs, ReadsTheShellAssignment) {
  struct Case {
    const char* file;
    std::optional<std::string> folder;
  };
  const Case cases[] = {
      {"XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n", "/home/p/Desktop"},
      {"# written by xdg-user-dirs-update\nXDG_DOWNLOAD_DIR=\"$HOME/下载\"\nXDG_DESKTOP_DIR=\"$HOME/桌面\"\n",
       "/home/p/桌面"},
      {"XDG_DESKTOP_DIR=\"/srv/desk top\"\n", "/srv/desk top"},
      {"XDG_DESKTOP_DIR=\"$HOME/a \\\"quoted\\\" name\"\n", "/home/p/a \"quoted\" name"},
      {"XDG_DESKTOP_DIR=\"$HOME/one\"\nXDG_DESKTOP_DIR=\"$HOME/two\"\n", "/home/p/two"},
      {"  XDG_DESKTOP_DIR=\"$HOME/Desktop\"  \r\n", "/home/p/Desktop"},
      {"XDG_DESKTOP_DIR=\"$HOME/\"\n", ""},  // the home folder: the user turned the desktop folder off
      {"XDG_DESKTOP_DIR=\"$HOME\"\n", ""},
      {"XDG_DESKTOP_DIR=\"relative/path\"\n", std::nullopt},
      {"XDG_DESKTOP_DIR=$HOME/Desktop\n", std::nullopt},
      {"#XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(DesktopFolderFromUserDirs(c.file, "/home/p"), c.folder) << c.file;
}

TEST(FolderOf, EndsBeforeTheLastSlash) {
  EXPECT_EQ(FolderOf("/home/p/Games/tarsel"), "/home/p/Games");
  EXPECT_EQ(FolderOf("/tarsel"), "/");
  EXPECT_EQ(FolderOf("tarsel"), "");
  EXPECT_EQ(FolderOf("/home/p/游戏 登录器/tarsel"), "/home/p/游戏 登录器");
}

}  // namespace
}  // namespace tarsel
