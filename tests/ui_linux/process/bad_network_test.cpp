// The built launcher on a bad network day, as a player meets it: the download host answers, drops every connection
// attempt (a firewall, a dead server), has a dead IPv6 address beside a working IPv4 one (a broken IPv6 path at
// home), accepts and never answers, or its name server never answers. Each start shows a window of the launcher
// early, and the login window within the manifest's limit; a quit while it waits ends it at once. Names come from a
// hosts file and a resolver configuration of the launcher's own (a mount namespace of its own, as root), so that
// nothing but loopback is ever asked.
#include <netinet/in.h>
#include <sys/socket.h>
#include <arpa/inet.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/layout/login_layout.h"
#include "support/case_name.h"
#include "support/linux/event_pump.h"
#include "support/linux/launcher_process.h"
#include "support/linux/process_windows.h"
#include "support/linux/test_desktop.h"
#include "support/recording_http_host.h"
#include "support/site_host.h"
#include "support/temp_dir.h"

namespace tarsel::test {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

std::string OwnVersionManifest() { return "[version]\r\ncurrentversion=" TARSEL_FILE_VERSION "\r\n"; }

// A name server that takes every question and answers none: a UDP socket on 127.0.0.2:53 that never reads.
class DeadNameServer {
 public:
  DeadNameServer() : fd_(socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(53);
    inet_pton(AF_INET, kAddress, &address.sin_addr);
    if (fd_ < 0 || bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
      throw std::runtime_error("cannot take 127.0.0.2:53 for the dead name server (the test runs as root)");
  }
  ~DeadNameServer() { close(fd_); }
  DeadNameServer(const DeadNameServer&) = delete;
  DeadNameServer& operator=(const DeadNameServer&) = delete;
  static constexpr char kAddress[] = "127.0.0.2";

 private:
  int fd_;
};

// How one start went, in the test's own clock from the moment the launcher was started.
struct StartTimes {
  std::optional<Clock::duration> first_window;     // any window of the launcher on the screen
  std::optional<Clock::duration> checking_window;  // the launcher's progress window
  std::optional<Clock::duration> box;              // a box (the network error)
  std::optional<Clock::duration> login_window;
};

std::string Seconds(const std::optional<Clock::duration>& at) {
  if (!at) return "-";
  return std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(*at).count() / 1000.0).substr(0, 5) +
         " s";
}

class BadNetworkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    site_.Serve("/game/index.html", SitePage::Html("<body style='background:#132617'></body>"));
    const gfx::Rect screen = TestDisplay().Screen();
    TestDisplay().MovePointer(screen.right - 1, screen.bottom - 1);
  }

  // The launcher with TARSEL_DOWNLOAD_HOST=`download_host`; with `hosts`, in a mount namespace of its own where that
  // text is /etc/hosts and the dead name server the only one.
  std::unique_ptr<LauncherProcess> Start(const std::string& download_host, const std::optional<std::string>& hosts) {
    auto environment = HomeEnvironment(home_.path().string());
    environment["TARSEL_GAME_HOST"] = site_.address();
    environment["TARSEL_DOWNLOAD_HOST"] = download_host;
    std::vector<std::string> command{TARSEL_LAUNCHER_PROGRAM};
    if (hosts) {
      const fs::path hosts_file = names_.path() / "hosts";
      const fs::path resolver_file = names_.path() / "resolv.conf";
      WriteFileBytes(hosts_file, "127.0.0.1 localhost\n::1 localhost\n" + *hosts);
      WriteFileBytes(resolver_file, std::string("nameserver ") + DeadNameServer::kAddress + "\n");
      // util-linux's unshare makes the new namespace's mounts private: the machine's own files stay as they are.
      command = {"unshare", "-m", "sh", "-c",
                 "mount --bind \"$1\" /etc/hosts && mount --bind \"$2\" /etc/resolv.conf && shift 2 && exec \"$@\"",
                 "sh", hosts_file.string(), resolver_file.string(), TARSEL_LAUNCHER_PROGRAM};
    }
    started_ = Clock::now();
    return std::make_unique<LauncherProcess>(command, environment, (home_.path() / "launcher.log").string());
  }

  // Follows the start to its login window, answering the one box a failed check shows, for at most `limit`.
  StartTimes Follow(LauncherProcess& launcher, Clock::duration limit) {
    StartTimes times;
    XWindow answered = 0;
    PumpUntil(
        [&] {
          const Clock::duration now = Clock::now() - started_;
          for (const XWindow w : TestDisplay().WindowsOf(launcher.pid())) {
            if (!times.first_window) times.first_window = now;
            const gfx::Rect r = TestDisplay().Geometry(w);
            if (r.width() == layout::kLoginWidth && r.height() == layout::kLoginHeight) {
              if (!times.login_window) times.login_window = now;
            } else if (IsProgressWindow(w)) {
              if (!times.checking_window) times.checking_window = now;
            } else if (TestDisplay().TextProperty(w, "_NET_WM_NAME") == "Tarsel登录器" && w != answered) {
              if (!times.box) times.box = now;
              answered = w;
              PressOk(w);
            }
          }
          return times.login_window.has_value() || !launcher.running();
        },
        std::chrono::duration_cast<std::chrono::milliseconds>(limit));
    return times;
  }

  TempDir home_{"tarsel 玩家"};
  TempDir names_{"tarsel names"};
  SiteHost site_;
  Clock::time_point started_;
};

enum class Host { kAnswers, kDropsEveryAttempt, kDeadIpv6LiveIpv4, kAcceptsAndKeepsSilent, kDeadNameServer };

struct BadDay {
  const char* what;
  Host host;
  bool network_error;
};

const BadDay kDays[] = {
    {"answers normally", Host::kAnswers, false},
    {"drops every connection attempt", Host::kDropsEveryAttempt, true},
    {"has a dead IPv6 address beside a live IPv4 one", Host::kDeadIpv6LiveIpv4, false},
    {"accepts the connection and never answers", Host::kAcceptsAndKeepsSilent, true},
    {"has a name server that never answers", Host::kDeadNameServer, true},
};

class BadDays : public BadNetworkTest, public ::testing::WithParamInterface<BadDay> {};

TEST_P(BadDays, TheLauncherShowsAWindowEarlyAndItsLoginWindowWithinTheManifestsLimit) {
  const BadDay& day = GetParam();
  RecordingHttpHost answering({ScriptedAnswer::Ok(OwnVersionManifest())});
  RecordingHttpHost silent({ScriptedAnswer::Silent()});
  std::optional<StalledListener> dropping;
  std::optional<DeadNameServer> dead_name_server;
  std::string download_host;
  std::optional<std::string> hosts;
  switch (day.host) {
    case Host::kAnswers:
      download_host = answering.address();
      break;
    case Host::kDropsEveryAttempt:
      dropping.emplace("127.0.0.1");
      download_host = dropping->address();
      break;
    case Host::kDeadIpv6LiveIpv4:
      // The same port on both: the resolver gives the IPv6 address first.
      dropping.emplace("::1", answering.port());
      hosts = "::1 dl.test\n127.0.0.1 dl.test\n";
      download_host = "dl.test:" + std::to_string(answering.port());
      break;
    case Host::kAcceptsAndKeepsSilent:
      download_host = silent.address();
      break;
    case Host::kDeadNameServer:
      dead_name_server.emplace();
      hosts = "";
      download_host = "dl.test:" + std::to_string(answering.port());
      break;
  }
  const auto launcher = Start(download_host, hosts);
  const StartTimes times = Follow(*launcher, 60s);
  std::cout << "[ timing   ] the download host " << day.what << ": first window " << Seconds(times.first_window)
            << ", checking window " << Seconds(times.checking_window) << ", box " << Seconds(times.box)
            << ", login window " << Seconds(times.login_window) << std::endl;

  ASSERT_TRUE(times.login_window) << "no login window within a minute; the launcher "
                                  << (launcher->running() ? "still runs" : "ended");
  EXPECT_EQ(times.box.has_value(), day.network_error);
  if (day.network_error) {
    // While the host held the check up, the launcher's own window said so, before the box and the login window.
    ASSERT_TRUE(times.checking_window) << "nothing on the screen while the check waited";
    EXPECT_LT(*times.checking_window, *times.box);
    EXPECT_GE(*times.box, 5s) << "the check gave up early";
    EXPECT_LT(*times.login_window, 45s) << "the manifest's 15 s limit";
  } else {
    // The update check took no limit's worth of time: the live address was found.
    EXPECT_EQ(answering.Requests().size(), 1u) << "the manifest was asked of the live address";
    EXPECT_LT(*times.login_window, 10s);
  }
  EXPECT_TRUE(launcher->running());
}

INSTANTIATE_TEST_SUITE_P(DownloadHosts, BadDays, ::testing::ValuesIn(kDays), CaseName<BadDay>);

// The player closes the "正在检查更新…" window while the check waits: the launcher ends at once with code 0 and has
// written nothing, whether it waits for the host or for the name server.
TEST_F(BadNetworkTest, ClosingTheCheckingWindowEndsTheLauncherAtOnceWithCodeZero) {
  for (const bool name_server : {false, true}) {
    SCOPED_TRACE(name_server ? "the name server never answers" : "the host never answers");
    RecordingHttpHost silent({ScriptedAnswer::Silent()});
    std::optional<DeadNameServer> dead_name_server;
    if (name_server) dead_name_server.emplace();
    const auto launcher = name_server ? Start("dl.test:80", std::string()) : Start(silent.address(), std::nullopt);
    XWindow checking = 0;
    ASSERT_TRUE(PumpUntil([&] {
      for (const XWindow w : TestDisplay().WindowsOf(launcher->pid()))
        if (IsProgressWindow(w)) checking = w;
      return checking != 0;
    }));
    const auto closed_at = Clock::now();
    TestDisplay().AskToClose(checking);
    const std::optional<int> code = launcher->WaitForExit(10s);
    const auto took = Clock::now() - closed_at;
    std::cout << "[ timing   ] ended "
              << std::chrono::duration_cast<std::chrono::milliseconds>(took).count() << " ms after the close"
              << std::endl;
    EXPECT_EQ(code, 0);
    // Well before the host's 15 s and the resolver's own wait of about 10 s.
    EXPECT_LT(took, 5s);
    EXPECT_FALSE(fs::exists(home_.path() / ".local/share/applications/Tarsel登录器.desktop")) << "no desktop entry";
  }
}

}  // namespace
}  // namespace tarsel::test
