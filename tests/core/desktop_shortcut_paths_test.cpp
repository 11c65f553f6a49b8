#include "core/shell/desktop_shortcut_paths.h"

#include <gtest/gtest.h>

namespace tarsel {
namespace {

TEST(FolderPart, EndsAtTheLastBackslashOrColon) {
  struct Case {
    const wchar_t* path;
    const wchar_t* folder;
  };
  const Case cases[] = {
      {L"C:\\Games\\Tarsel\\launcher.exe", L"C:\\Games\\Tarsel\\"},
      {L"C:\\Program Files (x86)\\塔瑟尔 登录器\\Tarsel登录器.exe", L"C:\\Program Files (x86)\\塔瑟尔 登录器\\"},
      {L"C:\\launcher.exe", L"C:\\"},
      {L"C:launcher.exe", L"C:"},
      {L"\\\\server\\share\\launcher.exe", L"\\\\server\\share\\"},
      {L"C:\\Games\\", L"C:\\Games\\"},
      {L"C:\\a.b\\c:d\\launcher.exe", L"C:\\a.b\\c:d\\"},
      {L"C:\\a\\b:launcher.exe", L"C:\\a\\b:"},
      {L"Z:/forward/slashes/launcher.exe", L"Z:"},  // "/" is not a separator here
      {L"launcher.exe", L""},
      {L"", L""},
  };
  for (const auto& c : cases) EXPECT_EQ(FolderPart(c.path), c.folder);
}

TEST(DesktopShortcutFile, IsDesktopBackslashTitleLnk) {
  EXPECT_EQ(DesktopShortcutFile(L"C:\\users\\玩家\\Desktop", L"Tarsel登录器"),
            L"C:\\users\\玩家\\Desktop\\Tarsel登录器.lnk");
  // Taken as given, even where it doubles a backslash: the shell accepts it.
  EXPECT_EQ(DesktopShortcutFile(L"D:\\", L"Tarsel登录器"), L"D:\\\\Tarsel登录器.lnk");
}

TEST(DesktopShortcutFile, NoneWithoutADesktopFolder) {
  EXPECT_FALSE(DesktopShortcutFile(L"", L"Tarsel登录器").has_value());
}

}  // namespace
}  // namespace tarsel
