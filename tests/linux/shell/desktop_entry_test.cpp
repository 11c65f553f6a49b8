// The desktop entries as the player's desktop finds them: files under a home of the test's own, read back with
// GLib's key-file and shell parsers and checked by desktop-file-validate.
#include "shell/desktop_entry_linux.h"

#include <glib.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/shell/desktop_entry.h"
#include "platform_linux/files.h"
#include "support/temp_dir.h"

namespace tarsel {
namespace {

namespace fs = std::filesystem;

const std::string kPng = "\x89PNG\r\n\x1a\n a picture stands in here";
const std::span<const uint8_t> kIcon(reinterpret_cast<const uint8_t*>(kPng.data()), kPng.size());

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
  fs::path icon() const { return temp_.path() / ".local/share/icons/hicolor/32x32/apps/tarsel.png"; }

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

TEST(DesktopEntries, PutTheLauncherOnTheDesktopAndInTheMenu) {
  TestHome home;
  fs::create_directories(home.desktop());
  const std::string launcher = home.home() + "/Games/Tarsel 登录器/tarsel";
  WriteDesktopEntries(launcher, kIcon);

  for (const fs::path& entry : {home.desktop_entry(), home.menu_entry()}) {
    SCOPED_TRACE(entry.string());
    ASSERT_TRUE(fs::exists(entry));
    EXPECT_EQ(Validate(entry), 0);
    EXPECT_EQ(KeyValue(entry, "Type"), "Application");
    EXPECT_EQ(KeyValue(entry, "Name"), "Tarsel登录器");
    EXPECT_EQ(ExecArguments(entry), std::vector<std::string>{launcher});
    EXPECT_EQ(KeyValue(entry, "Path"), home.home() + "/Games/Tarsel 登录器");
    EXPECT_EQ(KeyValue(entry, "Icon"), home.icon().string());
    EXPECT_EQ(KeyValue(entry, "Terminal"), "false");
    EXPECT_EQ(KeyValue(entry, "Categories"), "Game;");
  }
  // Desktops trust a launcher on the desktop only once it is executable.
  EXPECT_EQ(ModeOf(home.desktop_entry()), 0755u);
  EXPECT_EQ(ModeOf(home.menu_entry()), 0644u);
  EXPECT_EQ(test::ReadFileBytes(home.icon()), kPng);
}

TEST(DesktopEntries, ExecNamesTheLauncherWhateverItsFolderIsCalled) {
  const char* folders[] = {
      "My Games",     "游戏 登录器", "say \"hi\"",  "back\\slash", "100%",  "%f and %u", "$HOME", "`uname`",
      "it's",         "a;b&c|d",    "<in>out",    "~tilde",      "star*?", "#hash",     "(paren)",
      "two  blanks",  "tab\there",
  };
  for (const char* folder : folders) {
    SCOPED_TRACE(folder);
    TestHome home;
    fs::create_directories(home.desktop());
    const std::string launcher = home.home() + "/" + folder + "/tarsel";
    WriteDesktopEntries(launcher, kIcon);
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
  WriteDesktopEntries("/opt/tarsel/tarsel", kIcon);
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
  WriteDesktopEntries("/opt/tarsel/tarsel", kIcon);
  EXPECT_FALSE(fs::exists(home.desktop()));
  EXPECT_TRUE(fs::exists(home.menu_entry()));
}

TEST(DesktopEntries, FollowTheUsersNamedDesktopFolder) {
  TestHome home;
  fs::create_directories(home.desktop());
  fs::create_directories(fs::path(home.home()) / "桌面");
  fs::create_directories(fs::path(home.home()) / ".config");
  test::WriteFileBytes(fs::path(home.home()) / ".config/user-dirs.dirs", "XDG_DESKTOP_DIR=\"$HOME/桌面\"\n");
  WriteDesktopEntries("/opt/tarsel/tarsel", kIcon);
  EXPECT_TRUE(fs::exists(fs::path(home.home()) / "桌面" / fs::u8path(TestHome::kFileName)));
  EXPECT_FALSE(fs::exists(home.desktop_entry()));

  // Named but not there: no desktop entry anywhere else either.
  test::WriteFileBytes(fs::path(home.home()) / ".config/user-dirs.dirs", "XDG_DESKTOP_DIR=\"$HOME/gone\"\n");
  fs::remove(fs::path(home.home()) / "桌面" / fs::u8path(TestHome::kFileName));
  WriteDesktopEntries("/opt/tarsel/tarsel", kIcon);
  EXPECT_FALSE(fs::exists(fs::path(home.home()) / "gone"));
  EXPECT_FALSE(fs::exists(home.desktop_entry()));
}

TEST(DesktopEntries, AnUnwritableDataFolderIsAnErrorNamingIt) {
  TestHome home;
  // A file where the data folder should be: no permission trick, so it holds for root as well.
  test::WriteFileBytes(fs::path(home.home()) / ".local", "not a folder");
  try {
    WriteDesktopEntries("/opt/tarsel/tarsel", kIcon);
    ADD_FAILURE() << "no error";
  } catch (const FileWriteError& e) {
    EXPECT_NE(std::string(e.what()).find(home.home() + "/.local/share"), std::string::npos) << e.what();
  }
}

}  // namespace
}  // namespace tarsel
