// The desktop entries as the player's desktop finds them: files under a home of the test's own, read back with
// GLib's key-file and shell parsers and checked by desktop-file-validate.
#include "shell/desktop_entry_linux.h"

#include <glib.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/graphics/png_decoder.h"
#include "core/shell/desktop_entry.h"
#include "platform_linux/files.h"
#include "shell/application_icon_linux.h"
#include "support/temp_dir.h"

namespace tarsel {
namespace {

namespace fs = std::filesystem;

// Stand-ins for the icon's sizes: a different text for each, so a file in the wrong folder shows.
class StandInIcons {
 public:
  StandInIcons(const std::string& mark = "") {
    for (const int size : kApplicationIconSizes)
      texts_.push_back("\x89PNG\r\n\x1a\n a picture " + std::to_string(size) + " wide stands in here" + mark);
    for (size_t i = 0; i < texts_.size(); ++i)
      files_.push_back(
          {kApplicationIconSizes[i], {reinterpret_cast<const uint8_t*>(texts_[i].data()), texts_[i].size()}});
  }
  operator std::span<const IconFile>() const { return files_; }
  const std::string& text(size_t i) const { return texts_[i]; }

 private:
  std::vector<std::string> texts_;
  std::vector<IconFile> files_;
};
const StandInIcons kIcons;

// A home of the test's own: HOME and the XDG folders point into it for as long as it lives.
class TestHome {
 public:
  TestHome() {
    for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME"}) {
      const char* value = std::getenv(name);
      saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
    }
    setenv("HOME", home().c_str(), 1);
    unsetenv("XDG_DATA_HOME");
    unsetenv("XDG_CONFIG_HOME");
  }
  ~TestHome() {
    for (const auto& [name, value] : saved_) {
      if (value) {
        setenv(name.c_str(), value->c_str(), 1);
      } else {
        unsetenv(name.c_str());
      }
    }
  }
  TestHome(const TestHome&) = delete;
  TestHome& operator=(const TestHome&) = delete;

  std::string home() const { return temp_.path().string(); }
  fs::path desktop() const { return temp_.path() / "Desktop"; }
  fs::path menu_entry() const { return temp_.path() / ".local/share/applications" / fs::u8path(kFileName); }
  fs::path desktop_entry() const { return desktop() / fs::u8path(kFileName); }
  fs::path theme() const { return temp_.path() / ".local/share/icons/hicolor"; }
  fs::path icon(int size) const {
    const std::string n = std::to_string(size);
    return theme() / (n + "x" + n) / "apps/tarsel.png";
  }

  static constexpr char kFileName[] = "Tarsel登录器.desktop";

 private:
  test::TempDir temp_{"tarsel 桌面"};
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

struct GFreeDeleter {
  void operator()(void* p) const { g_free(p); }
};

// The program a desktop would start for the entry: the Exec value as a key file gives it, split as a shell
// would, with the doubled % of the Desktop Entry rules undone.
std::vector<std::string> ExecArguments(const fs::path& entry) {
  g_autoptr(GKeyFile) file = g_key_file_new();
  g_autoptr(GError) error = nullptr;
  EXPECT_TRUE(g_key_file_load_from_file(file, entry.c_str(), G_KEY_FILE_NONE, &error)) << entry;
  std::unique_ptr<char, GFreeDeleter> exec(g_key_file_get_string(file, "Desktop Entry", "Exec", &error));
  if (!exec) return {};
  gint argc = 0;
  gchar** argv = nullptr;
  EXPECT_TRUE(g_shell_parse_argv(exec.get(), &argc, &argv, &error)) << exec.get();
  std::vector<std::string> arguments;
  for (gint i = 0; i < argc; ++i) {
    std::string argument = argv[i];
    for (size_t at = argument.find("%%"); at != std::string::npos; at = argument.find("%%", at + 1))
      argument.erase(at, 1);
    arguments.push_back(argument);
  }
  g_strfreev(argv);
  return arguments;
}

std::string KeyValue(const fs::path& entry, const char* key) {
  g_autoptr(GKeyFile) file = g_key_file_new();
  if (!g_key_file_load_from_file(file, entry.c_str(), G_KEY_FILE_NONE, nullptr)) return "<unreadable>";
  std::unique_ptr<char, GFreeDeleter> value(g_key_file_get_string(file, "Desktop Entry", key, nullptr));
  return value ? value.get() : "<missing>";
}

int Validate(const fs::path& entry) {
  const std::string command = "desktop-file-validate '" + entry.string() + "' >/dev/null 2>&1";
  return std::system(command.c_str());
}

mode_t ModeOf(const fs::path& file) {
  struct stat info {};
  stat(file.c_str(), &info);
  return info.st_mode & 07777;
}

ino_t InodeOf(const fs::path& file) {
  struct stat info {};
  stat(file.c_str(), &info);
  return info.st_ino;
}

TEST(DesktopEntries, PutTheLauncherOnTheDesktopAndInTheMenu) {
  TestHome home;
  fs::create_directories(home.desktop());
  const std::string launcher = home.home() + "/Games/Tarsel 登录器/tarsel";
  WriteDesktopEntries(launcher, kIcons);

  for (const fs::path& entry : {home.desktop_entry(), home.menu_entry()}) {
    SCOPED_TRACE(entry.string());
    ASSERT_TRUE(fs::exists(entry));
    EXPECT_EQ(Validate(entry), 0);
    EXPECT_EQ(KeyValue(entry, "Type"), "Application");
    EXPECT_EQ(KeyValue(entry, "Name"), "Tarsel登录器");
    EXPECT_EQ(ExecArguments(entry), std::vector<std::string>{launcher});
    EXPECT_EQ(KeyValue(entry, "Path"), home.home() + "/Games/Tarsel 登录器");
    EXPECT_EQ(KeyValue(entry, "Icon"), "tarsel");
    EXPECT_EQ(KeyValue(entry, "StartupWMClass"), kWindowClass);
    EXPECT_EQ(KeyValue(entry, "Terminal"), "false");
    EXPECT_EQ(KeyValue(entry, "Categories"), "Game;");
  }
  // Desktops trust a launcher on the desktop only once it is executable.
  EXPECT_EQ(ModeOf(home.desktop_entry()), 0755u);
  EXPECT_EQ(ModeOf(home.menu_entry()), 0644u);
  for (size_t i = 0; i < std::size(kApplicationIconSizes); ++i)
    EXPECT_EQ(test::ReadFileBytes(home.icon(kApplicationIconSizes[i])), kIcons.text(i)) << kApplicationIconSizes[i];
}

// The icon as the launcher carries it: every size the generator draws, each the committed picture, where the
// entry's "Icon=tarsel" finds it in the icon theme.
TEST(DesktopEntries, InstallTheCarriedIconAtEverySizeIntoTheUsersIconTheme) {
  TestHome home;
  WriteDesktopEntries("/opt/tarsel/tarsel");
  EXPECT_EQ(KeyValue(home.menu_entry(), "Icon"), "tarsel");
  std::vector<int> sizes;
  for (const auto& folder : fs::directory_iterator(home.theme())) {
    int width = 0, height = 0;
    ASSERT_EQ(std::sscanf(folder.path().filename().c_str(), "%dx%d", &width, &height), 2) << folder.path();
    EXPECT_EQ(width, height);
    sizes.push_back(width);
    const std::string installed = test::ReadFileBytes(folder.path() / "apps/tarsel.png");
    const std::string committed =
        test::ReadFileBytes(TARSEL_SOURCE_DIR "/assets/icons/tarsel-" + std::to_string(width) + ".png");
    EXPECT_EQ(installed, committed) << width;
    const gfx::Image picture = gfx::DecodePng(reinterpret_cast<const uint8_t*>(installed.data()), installed.size());
    EXPECT_EQ(picture.width, width);
    EXPECT_EQ(picture.height, width);
  }
  std::sort(sizes.begin(), sizes.end());
  EXPECT_EQ(sizes, (std::vector<int>{16, 24, 32, 48, 64, 128, 256}));
}

// Written only when different: a start normally writes no icon, and a changed or missing one is put back.
TEST(DesktopEntries, WriteAnIconOnlyWhenItIsNotThereAsItShouldBe) {
  TestHome home;
  WriteDesktopEntries("/opt/tarsel/tarsel", kIcons);
  std::map<int, ino_t> before;
  for (const int size : kApplicationIconSizes) before[size] = InodeOf(home.icon(size));
  // An older time on the theme's folder shows whether the next start marks it as changed.
  const auto long_ago = fs::file_time_type::clock::now() - std::chrono::hours(24);
  fs::last_write_time(home.theme(), long_ago);

  WriteDesktopEntries("/opt/tarsel/tarsel", kIcons);
  for (const int size : kApplicationIconSizes)
    EXPECT_EQ(InodeOf(home.icon(size)), before[size]) << "rewritten: " << size;
  EXPECT_EQ(fs::last_write_time(home.theme()), long_ago);

  test::WriteFileBytes(home.icon(48), "an older picture");
  fs::remove(home.icon(256));
  WriteDesktopEntries("/opt/tarsel/tarsel", kIcons);
  for (size_t i = 0; i < std::size(kApplicationIconSizes); ++i) {
    const int size = kApplicationIconSizes[i];
    EXPECT_EQ(test::ReadFileBytes(home.icon(size)), kIcons.text(i)) << size;
    if (size != 48 && size != 256) {
      EXPECT_EQ(InodeOf(home.icon(size)), before[size]) << "rewritten: " << size;
    }
  }
  EXPECT_GT(fs::last_write_time(home.theme()), long_ago) << "icon theme readers are told";
}

// The entries likewise: a start normally rewrites neither, so it waits for no disk; one that names another place, or
// a desktop entry no longer executable, is put right.
TEST(DesktopEntries, WriteAnEntryOnlyWhenItIsNotThereAsItShouldBe) {
  TestHome home;
  fs::create_directories(home.desktop());
  WriteDesktopEntries("/opt/tarsel/tarsel", kIcons);
  const ino_t desktop_entry = InodeOf(home.desktop_entry());
  const ino_t menu_entry = InodeOf(home.menu_entry());

  WriteDesktopEntries("/opt/tarsel/tarsel", kIcons);
  EXPECT_EQ(InodeOf(home.desktop_entry()), desktop_entry) << "rewritten";
  EXPECT_EQ(InodeOf(home.menu_entry()), menu_entry) << "rewritten";

  ASSERT_EQ(chmod(home.desktop_entry().c_str(), 0644), 0);
  WriteDesktopEntries("/opt/tarsel/tarsel", kIcons);
  EXPECT_EQ(ModeOf(home.desktop_entry()), 0755u);
  EXPECT_EQ(InodeOf(home.menu_entry()), menu_entry) << "rewritten";

  WriteDesktopEntries("/srv/games/tarsel", kIcons);
  for (const fs::path& entry : {home.desktop_entry(), home.menu_entry()})
    EXPECT_EQ(ExecArguments(entry), std::vector<std::string>{"/srv/games/tarsel"}) << entry;
}

TEST(DesktopEntries, ExecNamesTheLauncherWhateverItsFolderIsCalled) {
  const char* folders[] = {
      "My Games", "游戏 登录器", "say \"hi\"", "back\\slash", "100%",  "%f and %u", "$HOME",       "`uname`",   "it's",
      "a;b&c|d",  "<in>out",     "~tilde",     "star*?",      "#hash", "(paren)",   "two  blanks", "tab\there",
  };
  for (const char* folder : folders) {
    SCOPED_TRACE(folder);
    TestHome home;
    fs::create_directories(home.desktop());
    const std::string launcher = home.home() + "/" + folder + "/tarsel";
    WriteDesktopEntries(launcher, kIcons);
    EXPECT_EQ(ExecArguments(home.desktop_entry()), std::vector<std::string>{launcher});
    EXPECT_EQ(KeyValue(home.desktop_entry(), "Path"), home.home() + "/" + folder);
    EXPECT_EQ(Validate(home.desktop_entry()), 0);
  }
}

TEST(DesktopEntries, ReplaceTheirOwnNameAndLeaveOtherFilesAlone) {
  TestHome home;
  fs::create_directories(home.desktop());
  test::WriteFileBytes(home.desktop_entry(), "[Desktop Entry]\nType=Application\nName=Old\nExec=/old/path\n");
  test::WriteFileBytes(home.desktop() / "other.desktop", "kept as it was");
  WriteDesktopEntries("/opt/tarsel/tarsel", kIcons);
  EXPECT_EQ(ExecArguments(home.desktop_entry()), std::vector<std::string>{"/opt/tarsel/tarsel"});
  EXPECT_EQ(KeyValue(home.desktop_entry(), "Name"), "Tarsel登录器");
  EXPECT_EQ(test::ReadFileBytes(home.desktop() / "other.desktop"), "kept as it was");
  // Written whole: nothing but the two files is left on the desktop.
  size_t files = 0;
  for ([[maybe_unused]] const auto& item : fs::directory_iterator(home.desktop())) ++files;
  EXPECT_EQ(files, 2u);
}

TEST(DesktopEntries, WithoutADesktopFolderOnlyTheMenuGetsOne) {
  TestHome home;
  WriteDesktopEntries("/opt/tarsel/tarsel", kIcons);
  EXPECT_FALSE(fs::exists(home.desktop()));
  EXPECT_TRUE(fs::exists(home.menu_entry()));
}

TEST(DesktopEntries, FollowTheUsersNamedDesktopFolder) {
  TestHome home;
  fs::create_directories(home.desktop());
  fs::create_directories(fs::path(home.home()) / "桌面");
  fs::create_directories(fs::path(home.home()) / ".config");
  test::WriteFileBytes(fs::path(home.home()) / ".config/user-dirs.dirs", "XDG_DESKTOP_DIR=\"$HOME/桌面\"\n");
  WriteDesktopEntries("/opt/tarsel/tarsel", kIcons);
  EXPECT_TRUE(fs::exists(fs::path(home.home()) / "桌面" / fs::u8path(TestHome::kFileName)));
  EXPECT_FALSE(fs::exists(home.desktop_entry()));

  // Named but not there: no desktop entry anywhere else either.
  test::WriteFileBytes(fs::path(home.home()) / ".config/user-dirs.dirs", "XDG_DESKTOP_DIR=\"$HOME/gone\"\n");
  fs::remove(fs::path(home.home()) / "桌面" / fs::u8path(TestHome::kFileName));
  WriteDesktopEntries("/opt/tarsel/tarsel", kIcons);
  EXPECT_FALSE(fs::exists(fs::path(home.home()) / "gone"));
  EXPECT_FALSE(fs::exists(home.desktop_entry()));
}

// XDG_DATA_HOME and XDG_CONFIG_HOME name the folders when they hold absolute paths; a relative value is
// ignored, as the XDG rules say, and the defaults under the home folder hold. Both the default config folder and
// the named one hold a user-dirs.dirs naming different desktops, so reading the wrong one shows.
struct XdgCase {
  const char* name;
  bool absolute;  // the variables name folders elsewhere; else they hold relative values
};

class XdgFolders : public ::testing::TestWithParam<XdgCase> {};

TEST_P(XdgFolders, AreFollowedOnlyWhenAbsolute) {
  TestHome home;
  const fs::path root = home.home();
  const fs::path elsewhere = root / "elsewhere 其他";
  for (const char* desktop : {"默认桌面", "其他桌面"}) fs::create_directories(root / desktop);
  fs::create_directories(root / ".config");
  test::WriteFileBytes(root / ".config/user-dirs.dirs", "XDG_DESKTOP_DIR=\"$HOME/默认桌面\"\n");
  fs::create_directories(elsewhere / "config");
  test::WriteFileBytes(elsewhere / "config/user-dirs.dirs", "XDG_DESKTOP_DIR=\"$HOME/其他桌面\"\n");
  // A relative value would be taken from the current folder: make that the home, where it would show.
  const fs::path folder_before = fs::current_path();
  fs::current_path(root);
  if (GetParam().absolute) {
    setenv("XDG_DATA_HOME", (elsewhere / "data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (elsewhere / "config").c_str(), 1);
  } else {
    setenv("XDG_DATA_HOME", "elsewhere 其他/data", 1);
    setenv("XDG_CONFIG_HOME", "elsewhere 其他/config", 1);
  }
  WriteDesktopEntries("/opt/tarsel/tarsel", kIcons);
  fs::current_path(folder_before);

  const fs::path data = GetParam().absolute ? elsewhere / "data" : root / ".local/share";
  const fs::path other_data = GetParam().absolute ? root / ".local/share" : elsewhere / "data";
  const fs::path desktop = root / (GetParam().absolute ? "其他桌面" : "默认桌面");
  const fs::path other_desktop = root / (GetParam().absolute ? "默认桌面" : "其他桌面");
  EXPECT_TRUE(fs::exists(data / "applications" / fs::u8path(TestHome::kFileName)));
  EXPECT_TRUE(fs::exists(data / "icons/hicolor/48x48/apps/tarsel.png"));
  EXPECT_FALSE(fs::exists(other_data));
  EXPECT_TRUE(fs::exists(desktop / fs::u8path(TestHome::kFileName)));
  EXPECT_FALSE(fs::exists(other_desktop / fs::u8path(TestHome::kFileName)));
}

INSTANTIATE_TEST_SUITE_P(Table, XdgFolders,
                         ::testing::Values(XdgCase{"AbsoluteFoldersElsewhere", true},
                                           XdgCase{"RelativeValuesIgnored", false}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

// Each file is written on its own, and one that cannot be written is left out without a word: the others are
// still written. Each case puts a file where a folder should be (or a folder where a file should be), which
// holds for root as well, as no permission would.
TEST(DesktopEntries, AFileThatCannotBeWrittenIsLeftOutSilentlyAndTheOthersAreWritten) {
  struct Case {
    const char* what;
    std::function<void(const TestHome&)> spoil;
    bool menu_entry;
    bool desktop_entry;
    std::vector<int> missing_icons;
  };
  const auto file_at = [](const fs::path& path) {
    fs::create_directories(path.parent_path());
    test::WriteFileBytes(path, "not a folder");
  };
  const std::vector<int> all(std::begin(kApplicationIconSizes), std::end(kApplicationIconSizes));
  const Case cases[] = {
      {"the menu folder is a file", [&](const TestHome& h) { file_at(h.menu_entry().parent_path()); }, false, true, {}},
      {"the data folder is a file", [&](const TestHome& h) { file_at(fs::path(h.home()) / ".local/share"); }, false,
       true, all},
      {"the menu entry's name is a folder",
       [&](const TestHome& h) { fs::create_directories(h.menu_entry() / "x"); },
       false,
       true,
       {}},
      {"the desktop entry's name is a folder",
       [&](const TestHome& h) { fs::create_directories(h.desktop_entry() / "x"); },
       true,
       false,
       {}},
      {"one icon's folder is a file", [&](const TestHome& h) { file_at(h.icon(48).parent_path()); }, true, true, {48}},
      {"the icon theme is a file", [&](const TestHome& h) { file_at(h.theme()); }, true, true, all},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestHome home;
    fs::create_directories(home.desktop());
    c.spoil(home);
    EXPECT_NO_THROW(WriteDesktopEntries("/opt/tarsel/tarsel", kIcons));
    EXPECT_EQ(fs::is_regular_file(home.menu_entry()), c.menu_entry);
    EXPECT_EQ(fs::is_regular_file(home.desktop_entry()), c.desktop_entry);
    for (const auto& [written, entry] :
         {std::pair{c.menu_entry, home.menu_entry()}, {c.desktop_entry, home.desktop_entry()}}) {
      if (written) {
        EXPECT_EQ(Validate(entry), 0) << entry;
      }
    }
    for (const int size : kApplicationIconSizes) {
      const bool missing = std::find(c.missing_icons.begin(), c.missing_icons.end(), size) != c.missing_icons.end();
      EXPECT_EQ(fs::is_regular_file(home.icon(size)), !missing) << size;
    }
  }
}

}  // namespace
}  // namespace tarsel
