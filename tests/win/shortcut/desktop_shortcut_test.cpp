// The desktop shortcut written into the Wine prefix's desktop folder, which the rig links to a folder of the
// build tree, and read back (shortcut_reader.h).
#include "shell/desktop_shortcut_win.h"

#include <windows.h>

#include <gtest/gtest.h>
#include <objidl.h>
#include <shlobj.h>

#include <filesystem>
#include <optional>
#include <thread>

#include "core/text/texts.h"
#include "platform_win/com_ptr.h"
#include "platform_win/text.h"
#include "platform_win/win32_error.h"
#include "support/temp_dir.h"
#include "support/win/wine_paths.h"
#include "support/win/shortcut_reader.h"
#include "win/shortcut/unknown_desktop_folder.h"

namespace tarsel {
namespace {

namespace fs = std::filesystem;
using test::kHasArguments;
using test::kHasIconLocation;
using test::kHasName;
using test::kHasWorkingDir;
using test::NewShellLink;
using test::ReadShortcut;
using test::ShortcutFields;
using test::UnknownDesktopFolder;

std::wstring DesktopFolder() {
  LPITEMIDLIST items = nullptr;
  if (FAILED(SHGetSpecialFolderLocation(nullptr, CSIDL_DESKTOPDIRECTORY, &items))) return {};
  wchar_t path[MAX_PATH + 1] = {};
  SHGetPathFromIDListW(items, path);
  CoTaskMemFree(items);
  return path;
}

class DesktopShortcut : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
    desktop_ = DesktopFolder();
    ASSERT_FALSE(desktop_.empty());
    ASSERT_TRUE(DesktopIsTheBuildsOwn()) << "the Wine desktop " << Narrow(desktop_.wstring())
                                         << " is not the build's home folder: refusing to write shortcuts there";
    shortcut_ = desktop_ / (Widen(kApplicationTitle) + L".lnk");
    // Another test may have left the launcher's shortcut; keep it and put it back afterwards.
    if (fs::exists(shortcut_)) earlier_ = test::ReadFileBytes(shortcut_);
    fs::remove(shortcut_);
  }

  void TearDown() override {
    std::error_code ignored;
    fs::remove(shortcut_, ignored);
    if (earlier_) test::WriteFileBytes(shortcut_, *earlier_);
    CoUninitialize();
  }

  // A file made in the build's home through drive Z: must show on the desktop; nothing is written to the desktop
  // before that holds.
  bool DesktopIsTheBuildsOwn() const {
    const fs::path home = test::WinePath(std::string(TARSEL_BINARY_DIR) + "/wine/home");
    const std::wstring probe = L"tarsel desktop probe " + std::to_wstring(GetCurrentProcessId());
    test::WriteFileBytes(home / probe, "probe");
    const bool seen = fs::exists(desktop_ / probe);
    fs::remove(home / probe);
    return seen;
  }

  // The launcher as installed in a folder with blanks (and Chinese) in its path.
  fs::path InstallLauncher(const test::TempDir& dir, bool chinese = true) const {
    const fs::path folder = dir.path() / (chinese ? L"塔瑟尔 游戏" : L"Tarsel Game") / L"Tarsel Launcher";
    fs::create_directories(folder);
    const fs::path exe = folder / (chinese ? L"Tarsel 登录器.exe" : L"Tarsel Launcher.exe");
    fs::copy_file(test::LauncherExe(), exe);
    return exe;
  }

  fs::path desktop_;
  fs::path shortcut_;
  std::optional<std::string> earlier_;
};

void ExpectOnlyTheLaunchersFields(const ShortcutFields& fields, const fs::path& exe) {
  EXPECT_EQ(fields.target, exe.wstring());
  EXPECT_EQ(fields.working_directory, exe.parent_path().wstring() + L"\\");
  EXPECT_EQ(fields.description, Widen(kApplicationTitle));
  EXPECT_EQ(fields.icon_file, exe.wstring());
  EXPECT_EQ(fields.icon_index, 0);
  EXPECT_EQ(fields.arguments, L"");
  EXPECT_EQ(fields.show_command, SW_SHOWNORMAL);
  EXPECT_EQ(fields.hot_key, 0);
  EXPECT_EQ(fields.file_show_command, static_cast<uint32_t>(SW_SHOWNORMAL));
  EXPECT_EQ(fields.file_hot_key, 0);
  EXPECT_EQ(fields.file_flags & kHasArguments, 0u);
  const uint32_t present = kHasName | kHasWorkingDir | kHasIconLocation;
  EXPECT_EQ(fields.file_flags & present, present);
}

TEST_F(DesktopShortcut, HoldsEveryFieldForAPathWithBlanksAndChinese) {
  test::TempDir dir;
  const fs::path exe = InstallLauncher(dir);
  WriteDesktopShortcut(exe.wstring(), Widen(kApplicationTitle));
  ASSERT_TRUE(fs::exists(desktop_ / L"Tarsel登录器.lnk"));
  ExpectOnlyTheLaunchersFields(ReadShortcut(shortcut_), exe);
}

// With an ASCII path Wine's GetPath is exact too: the target goes in as given, unquoted despite the blanks.
TEST_F(DesktopShortcut, KeepsATargetWithBlanksUnquoted) {
  test::TempDir dir;
  const fs::path exe = InstallLauncher(dir, false);
  WriteDesktopShortcut(exe.wstring(), Widen(kApplicationTitle));
  const auto fields = ReadShortcut(shortcut_);
  ExpectOnlyTheLaunchersFields(fields, exe);
  EXPECT_EQ(fields.raw_target, exe.wstring());
}

TEST_F(DesktopShortcut, ReplacesAChangedShortcutOfTheSameName) {
  test::TempDir dir;
  const fs::path exe = InstallLauncher(dir);
  {
    const auto link = NewShellLink();
    link->SetPath(L"C:\\windows\\notepad.exe");
    link->SetWorkingDirectory(L"C:\\windows\\system32\\");
    link->SetArguments(L"--old \"quoted argument\"");
    link->SetIconLocation(L"C:\\windows\\system32\\shell32.dll", 7);
    link->SetDescription(L"changed by the player");
    link->SetShowCmd(SW_SHOWMINNOACTIVE);
    link->SetHotkey(MAKEWORD('T', HOTKEYF_CONTROL | HOTKEYF_ALT));
    ComPtr<IPersistFile> persist;
    ThrowIfFailed(link.As(persist), "QueryInterface(IPersistFile)");
    ThrowIfFailed(persist->Save(shortcut_.wstring().c_str(), TRUE), "IPersistFile::Save");
  }
  const auto before = ReadShortcut(shortcut_);
  ASSERT_EQ(before.arguments, L"--old \"quoted argument\"");
  ASSERT_EQ(before.file_show_command, static_cast<uint32_t>(SW_SHOWMINNOACTIVE));
  ASSERT_NE(before.hot_key, 0);

  WriteDesktopShortcut(exe.wstring(), Widen(kApplicationTitle));
  ExpectOnlyTheLaunchersFields(ReadShortcut(shortcut_), exe);
  const std::string bytes = test::ReadFileBytes(shortcut_);
  EXPECT_EQ(bytes.find("notepad"), std::string::npos);
  EXPECT_EQ(bytes.find("shell32"), std::string::npos);
}

TEST_F(DesktopShortcut, LeavesAShortcutUnderAnotherNameAlone) {
  test::TempDir dir;
  const fs::path exe = InstallLauncher(dir);
  const fs::path renamed = desktop_ / L"我的 Tarsel.lnk";
  {
    const auto link = NewShellLink();
    link->SetPath(exe.wstring().c_str());
    link->SetArguments(L"--window");
    ComPtr<IPersistFile> persist;
    ThrowIfFailed(link.As(persist), "QueryInterface(IPersistFile)");
    ThrowIfFailed(persist->Save(renamed.wstring().c_str(), TRUE), "IPersistFile::Save");
  }
  const std::string renamed_bytes = test::ReadFileBytes(renamed);

  WriteDesktopShortcut(exe.wstring(), Widen(kApplicationTitle));
  EXPECT_EQ(test::ReadFileBytes(renamed), renamed_bytes);
  EXPECT_TRUE(fs::exists(shortcut_));
  fs::remove(renamed);
}

// The name is left open when the desktop folder cannot be determined; a relative one would land in whatever
// folder is current (or, as "\\Tarsel登录器.lnk", in the root of its drive), so nothing is written at all.
TEST_F(DesktopShortcut, WritesNothingWhenTheDesktopFolderIsUnknown) {
  test::TempDir dir;
  const fs::path exe = InstallLauncher(dir);
  {
    const UnknownDesktopFolder unknown;
    ASSERT_EQ(DesktopFolder(), L"");
    EXPECT_NO_THROW(WriteDesktopShortcut(exe.wstring(), Widen(kApplicationTitle)));
  }
  ASSERT_EQ(DesktopFolder(), desktop_.wstring());
  const std::wstring name = Widen(kApplicationTitle) + L".lnk";
  EXPECT_FALSE(fs::exists(shortcut_));
  EXPECT_FALSE(fs::exists(fs::current_path() / name));
  EXPECT_FALSE(fs::exists(fs::current_path().root_path() / name));
  EXPECT_FALSE(fs::exists(exe.parent_path() / name));
}

// COM not initialised on the thread: the shell link object cannot be created, and that is the one failure
// that reaches the caller (and so the error box).
TEST_F(DesktopShortcut, ThrowsWhenTheShellLinkObjectCannotBeCreated) {
  test::TempDir dir;
  const fs::path exe = InstallLauncher(dir);
  std::optional<Win32Error> error;
  std::thread([&] {
    try {
      WriteDesktopShortcut(exe.wstring(), Widen(kApplicationTitle));
    } catch (const Win32Error& e) {
      error = e;
    }
  }).join();
  ASSERT_TRUE(error.has_value());
  EXPECT_EQ(error->code(), static_cast<unsigned long>(CO_E_NOTINITIALIZED));
  EXPECT_NE(std::string(error->what()).find("CoCreateInstance(CLSID_ShellLink)"), std::string::npos) << error->what();
  EXPECT_FALSE(fs::exists(shortcut_));
}

}  // namespace
}  // namespace tarsel
