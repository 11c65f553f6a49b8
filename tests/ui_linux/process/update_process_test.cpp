// The Linux launcher's update with the built programs on real files: version 1.0.0.2 in a folder of the player's,
// the next version published on the download host, the player's OK to the notice; afterwards the launcher's own
// name holds the new program and the process runs it. Also the launcher that may not write its folder, and the
// launcher built without a release key.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "core/layout/login_layout.h"
#include "support/linux/event_pump.h"
#include "support/linux/launcher_process.h"
#include "support/linux/process_windows.h"
#include "support/linux/release_signing.h"
#include "support/linux/test_desktop.h"
#include "support/pe_builder.h"
#include "support/recording_http_host.h"
#include "support/site_host.h"
#include "support/temp_dir.h"

namespace tarsel::test {
namespace {

namespace fs = std::filesystem;

// The file the process runs, as the kernel names it (" (deleted)" once that file no longer has the name).
std::string RunningFileOf(pid_t pid) {
  std::error_code error;
  return fs::read_symlink("/proc/" + std::to_string(pid) + "/exe", error).string();
}

// The process's arguments, as the kernel keeps them.
std::vector<std::string> ArgumentsOf(pid_t pid) {
  const std::string command_line = ReadFileBytes("/proc/" + std::to_string(pid) + "/cmdline");
  std::vector<std::string> arguments;
  for (size_t start = 0; start < command_line.size();) {
    const size_t end = command_line.find('\0', start);
    arguments.push_back(command_line.substr(start, end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return arguments;
}

// The random sources a process holds open (descriptors on /dev/urandom or /dev/random), which the libraries below
// the launcher open once at start and keep: one passed on through the exec shows as one more than a fresh start
// holds. Other descriptors come and go as pages load.
std::vector<std::string> RandomSourcesOf(pid_t pid) {
  std::vector<std::string> paths;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error)) {
    const std::string target = fs::read_symlink(entry.path(), error).string();
    if (!error && (target == "/dev/urandom" || target == "/dev/random")) paths.push_back(target);
  }
  std::sort(paths.begin(), paths.end());
  return paths;
}

class UpdateProcessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    site_.Serve("/game/index.html", SitePage::Html("<body style='background:#132617'></body>"));
    const gfx::Rect screen = TestDisplay().Screen();
    TestDisplay().MovePointer(screen.right - 1, screen.bottom - 1);
    fs::create_directories(folder_);
  }
  // The launcher built as `built`, installed in the player's folder under its own name.
  fs::path Install(const char* built) {
    const fs::path program = folder_ / "tarsel";
    fs::copy_file(built, program, fs::copy_options::overwrite_existing);
    return program;
  }
  std::map<std::string, std::string> Environment(const RecordingHttpHost& download) const {
    auto environment = HomeEnvironment(home_.path().string());
    environment["TARSEL_GAME_HOST"] = site_.address();
    environment["TARSEL_DOWNLOAD_HOST"] = download.address();
    return environment;
  }
  static void CloseLoginWindow(LauncherProcess& launcher, XWindow login) {
    const gfx::Rect window = TestDisplay().Geometry(login);
    TestDisplay().Click(window.left + layout::kLoginCloseHotSpot.left + 12,
                        window.top + layout::kLoginCloseHotSpot.top + 12);
    EXPECT_EQ(launcher.WaitForExit(std::chrono::seconds(20)), 0);
  }

  TempDir home_{"tarsel 玩家"};
  TempDir games_{"tarsel 游戏"};
  const fs::path folder_ = games_.path() / "Tarsel 登录器";
  SiteHost site_;
};

TEST_F(UpdateProcessTest, TheNextVersionTakesOverTheLaunchersNameAndRunsInItsProcess) {
  const fs::path program = Install(TARSEL_LAUNCHER_PROGRAM);
  ASSERT_EQ(VersionOf(program), TARSEL_FILE_VERSION);
  const std::string next = ReadFileBytes(TARSEL_NEXT_PROGRAM);
  RecordingHttpHost download(
      {ScriptedAnswer::Ok(Manifest(TARSEL_NEXT_VERSION, TestKeySignature(TARSEL_NEXT_VERSION, next))),
       ScriptedAnswer::Ok(next),
       // The new program's own check finds its own version offered: nothing newer.
       ScriptedAnswer::Ok(Manifest(TARSEL_NEXT_VERSION, TestKeySignature(TARSEL_NEXT_VERSION, next)))});
  // Started with arguments of its own, which the new program must be given as they were.
  const std::vector<std::string> arguments{program.string(), "玩家 一", "", "second"};
  LauncherProcess launcher(arguments, Environment(download), (home_.path() / "launcher.log").string());

  const XWindow notice = WaitForBox(launcher.pid());
  ASSERT_NE(notice, 0u) << "the notice";
  PressOk(notice);

  const XWindow login = WaitForWindowOfSize(launcher.pid(), layout::kLoginWidth, layout::kLoginHeight);
  ASSERT_NE(login, 0u) << "the new program's login window";
  EXPECT_EQ(ArgumentsOf(launcher.pid()), arguments) << "the new program runs with the old one's arguments";
  const auto requests = download.Requests();
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(requests[0].bytes.substr(0, requests[0].bytes.find('\r')),
            std::string("GET ") + kLinuxManifestPath + " HTTP/1.1");
  EXPECT_EQ(requests[1].bytes.substr(0, requests[1].bytes.find('\r')),
            std::string("GET ") + kLinuxProgramPath + " HTTP/1.1");
  EXPECT_EQ(requests[2].bytes.substr(0, requests[2].bytes.find('\r')),
            std::string("GET ") + kLinuxManifestPath + " HTTP/1.1");
  // The folder holds the launcher under its old name and nothing else; the name now holds the new program,
  // whole, and the process that serves the login window runs that very file.
  EXPECT_EQ(FilesIn(folder_), std::vector<std::string>{"tarsel"});
  EXPECT_EQ(ReadFileBytes(program), next);
  EXPECT_EQ(VersionOf(program), TARSEL_NEXT_VERSION);
  struct stat info {};
  ASSERT_EQ(stat(program.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0755u);
  EXPECT_EQ(RunningFileOf(launcher.pid()), program.string());
  EXPECT_TRUE(PumpUntil([&] {
    return fs::exists(home_.path() / ".local/share/applications" / fs::u8path("Tarsel登录器.desktop"));
  })) << "the new program's desktop entry, once its login window has shown";
  // Nothing of the old program's came through the exec: the new one holds what the same program holds when it is
  // started afresh (a descriptor passed on would show as one more, and more at each update).
  const std::vector<std::string> after_update = RandomSourcesOf(launcher.pid());
  CloseLoginWindow(launcher, login);

  RecordingHttpHost nothing_newer(
      {ScriptedAnswer::Ok(Manifest(TARSEL_NEXT_VERSION, TestKeySignature(TARSEL_NEXT_VERSION, next)))});
  LauncherProcess fresh({program.string()}, Environment(nothing_newer), (home_.path() / "fresh.log").string());
  const XWindow fresh_login = WaitForWindowOfSize(fresh.pid(), layout::kLoginWidth, layout::kLoginHeight);
  ASSERT_NE(fresh_login, 0u);
  EXPECT_EQ(after_update, RandomSourcesOf(fresh.pid()));
  CloseLoginWindow(fresh, fresh_login);
}

TEST_F(UpdateProcessTest, ALauncherThatMayNotWriteItsFolderSaysSoAndRunsOn) {
  const fs::path program = Install(TARSEL_LAUNCHER_PROGRAM);
  const std::string old_bytes = ReadFileBytes(program);
  const std::string next = ReadFileBytes(TARSEL_NEXT_PROGRAM);
  RecordingHttpHost download(
      {ScriptedAnswer::Ok(Manifest(TARSEL_NEXT_VERSION, TestKeySignature(TARSEL_NEXT_VERSION, next))),
       ScriptedAnswer::Ok(next)});
  // The tests run as root, whom no folder refuses: the launcher runs as an unprivileged player whose home is
  // theirs and whose launcher folder is not.
  fs::permissions(home_.path(), fs::perms::all);
  std::map<std::string, std::string> environment = Environment(download);
  ASSERT_EQ(std::system(("chown -R nobody:nogroup '" + home_.path().string() + "'").c_str()), 0);
  LauncherProcess launcher({"/usr/bin/setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups", "--",
                            program.string()},
                           environment, (games_.path() / "launcher.log").string());

  const XWindow notice = WaitForBox(launcher.pid());
  ASSERT_NE(notice, 0u) << "the notice";
  PressOk(notice);
  const XWindow error = WaitForBox(launcher.pid(), notice);
  ASSERT_NE(error, 0u) << "the error box";
  PressOk(error);

  const XWindow login = WaitForWindowOfSize(launcher.pid(), layout::kLoginWidth, layout::kLoginHeight);
  ASSERT_NE(login, 0u) << "the launcher runs on";
  EXPECT_EQ(download.Requests().size(), 2u);
  EXPECT_EQ(FilesIn(folder_), std::vector<std::string>{"tarsel"});
  EXPECT_EQ(ReadFileBytes(program), old_bytes);
  CloseLoginWindow(launcher, login);
  // Once the launcher has ended: a desktop entry is written only after the login window has shown.
  EXPECT_FALSE(fs::exists(home_.path() / ".local/share/applications" / fs::u8path("Tarsel登录器.desktop")))
      << "the start-up work ended at the failure";
}

TEST_F(UpdateProcessTest, ALauncherWithoutAKeyTakesANewerVersionAsNothingNew) {
  const fs::path program = Install(TARSEL_UNKEYED_PROGRAM);
  const std::string old_bytes = ReadFileBytes(program);
  const std::string next = ReadFileBytes(TARSEL_NEXT_PROGRAM);
  RecordingHttpHost download(
      {ScriptedAnswer::Ok(Manifest(TARSEL_NEXT_VERSION, TestKeySignature(TARSEL_NEXT_VERSION, next))),
       ScriptedAnswer::Ok(next)});
  LauncherProcess launcher({program.string()}, Environment(download), (home_.path() / "launcher.log").string());

  const XWindow login = WaitForWindowOfSize(launcher.pid(), layout::kLoginWidth, layout::kLoginHeight);
  ASSERT_NE(login, 0u);
  EXPECT_EQ(TestDisplay().WindowsOf(launcher.pid()).size(), 1u) << "no box beside the login window";
  EXPECT_EQ(download.Requests().size(), 1u) << "only the manifest";
  EXPECT_EQ(FilesIn(folder_), std::vector<std::string>{"tarsel"});
  EXPECT_EQ(ReadFileBytes(program), old_bytes);
  EXPECT_TRUE(PumpUntil([&] {
    return fs::exists(home_.path() / ".local/share/applications" / fs::u8path("Tarsel登录器.desktop"));
  })) << "the start-up work went on";
  CloseLoginWindow(launcher, login);
}

// The one publishing command writes the host's folders; served as they are, the Linux folder updates a launcher
// that trusts the old key and one that trusts only the new key (the release is signed by both), and the Windows
// folder holds the Windows file with its own manifest.
TEST_F(UpdateProcessTest, TheFoldersThePublishingCommandWritesUpdateLaunchersOfEitherKey) {
  TempDir publication("tarsel 发布");
  const fs::path windows = publication.path() / "tarsel.exe";
  unsigned parts[4] = {};
  ASSERT_EQ(std::sscanf(TARSEL_NEXT_VERSION, "%u.%u.%u.%u", &parts[0], &parts[1], &parts[2], &parts[3]), 4);
  WriteFileBytes(windows, BuildPe(static_cast<uint16_t>(parts[0]), static_cast<uint16_t>(parts[1]),
                                  static_cast<uint16_t>(parts[2]), static_cast<uint16_t>(parts[3]))
                              .bytes);
  const fs::path host_root = publication.path() / "www";
  fs::create_directories(host_root);
  const std::string keys = std::string(" --key '") + TARSEL_SOURCE_DIR +
                           "/tests/keys/release-test-private.pem' --key '" + TARSEL_SOURCE_DIR +
                           "/tests/keys/release-test-next-private.pem'";
  const std::string publish = std::string("SIGN_RELEASE='") + TARSEL_SIGN_RELEASE_EXE + "' PE_FILE_VERSION='" +
                              TARSEL_PE_FILE_VERSION_EXE + "' '" + TARSEL_SOURCE_DIR + "/tools/publish-release.sh'" +
                              keys + " --windows '" + windows.string() + "' --linux '" + TARSEL_NEXT_PROGRAM +
                              "' --out '" + host_root.string() + "' > '" + publication.path().string() + "/log' 2>&1";
  // The Linux program says which version it is: offered as another, nothing is published.
  ASSERT_NE(std::system((publish + " --version 1.0.0.99").c_str()), 0);
  EXPECT_TRUE(fs::is_empty(host_root));
  ASSERT_EQ(std::system((publish + " --version " + TARSEL_NEXT_VERSION).c_str()), 0)
      << ReadFileBytes(publication.path() / "log");
  const fs::path folder = host_root / "velmora/kfd_brevik";
  EXPECT_EQ(ReadFileBytes(folder / "brevik.exe"), ReadFileBytes(windows));
  EXPECT_NE(ReadFileBytes(folder / "app.ini").find("signature2="), std::string::npos);
  const std::string manifest = ReadFileBytes(folder / "linux-x86_64/app.ini");
  const std::string next = ReadFileBytes(folder / "linux-x86_64/brevik");
  ASSERT_EQ(next, ReadFileBytes(TARSEL_NEXT_PROGRAM));

  for (const char* built : {TARSEL_LAUNCHER_PROGRAM, TARSEL_TRUSTS_NEXT_KEY_PROGRAM}) {
    SCOPED_TRACE(built);
    const fs::path program = Install(built);
    RecordingHttpHost download(
        {ScriptedAnswer::Ok(manifest), ScriptedAnswer::Ok(next), ScriptedAnswer::Ok(manifest)});
    LauncherProcess launcher({program.string()}, Environment(download), (home_.path() / "launcher.log").string());
    const XWindow notice = WaitForBox(launcher.pid());
    ASSERT_NE(notice, 0u) << "the notice";
    PressOk(notice);
    const XWindow login = WaitForWindowOfSize(launcher.pid(), layout::kLoginWidth, layout::kLoginHeight);
    ASSERT_NE(login, 0u) << "the new program's login window";
    const auto requests = download.Requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[1].bytes.substr(0, requests[1].bytes.find('\r')), std::string("GET ") + kLinuxProgramPath + " HTTP/1.1");
    EXPECT_EQ(ReadFileBytes(program), next);
    EXPECT_EQ(VersionOf(program), TARSEL_NEXT_VERSION);
    CloseLoginWindow(launcher, login);
  }
}

}  // namespace
}  // namespace tarsel::test
