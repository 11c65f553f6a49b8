// The two hosts by name, as players meet them: the launcher's built-in hosts with no override at all, and a game
// host whose very name holds the hand-off marker. The names resolve through a private /etc/hosts (this program
// runs in a mount namespace of its own, see tests/support/win/with_private_hosts.sh), to loopback addresses
// where the tests' hosts listen.
#include <winsock2.h>
#include <ws2tcpip.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "build_settings.h"
#include "net/http_client.h"
#include "platform_win/text.h"
#include "support/recording_http_host.h"
#include "support/win/dialog_answerer.h"
#include "support/win/launcher_process.h"
#include "support/win/whole_start.h"
#include "support/win/wine_paths.h"
#include "support/win/x11_tools.h"

namespace tarsel {
namespace {

namespace fs = std::filesystem;
using test::LauncherProcess;
using test::ScriptedAnswer;

std::string ReadText(const std::wstring& path) {
  std::ifstream in(path.c_str(), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The address `name` resolves to for a program of this prefix, as text; empty when it does not resolve.
std::string Resolve(const std::string& name) {
  WSADATA data;
  if (WSAStartup(MAKEWORD(2, 2), &data) != 0) return {};
  addrinfo hints = {};
  hints.ai_family = AF_INET;
  addrinfo* found = nullptr;
  std::string address;
  if (getaddrinfo(name.c_str(), nullptr, &hints, &found) == 0 && found) {
    char text[64] = {};
    const auto* in = reinterpret_cast<const sockaddr_in*>(found->ai_addr);
    inet_ntop(AF_INET, &in->sin_addr, text, sizeof text);
    address = text;
  }
  if (found) freeaddrinfo(found);
  WSACleanup();
  return address;
}

// The private copy of /etc/hosts that this program's mount namespace shows as /etc/hosts. Only the program's own
// process (and those it starts) see it there: Wine opens files by path in the wineserver, which lives outside the
// namespace, so the copy is written under its own name and proved by resolving through it.
class PrivateHosts {
 public:
  PrivateHosts() {
    const char* unix_path = std::getenv("TARSEL_PRIVATE_HOSTS");
    if (unix_path) file_ = test::WinePath(unix_path);
    if (!file_.empty()) original_ = ReadText(file_);
  }
  ~PrivateHosts() {
    if (!file_.empty()) std::ofstream(file_.c_str(), std::ios::binary) << original_;
  }
  PrivateHosts(const PrivateHosts&) = delete;
  PrivateHosts& operator=(const PrivateHosts&) = delete;

  // Maps `name` to `ip` for this program and every program started from here; throws when the name does not
  // resolve so (the program was not started through with_private_hosts.sh).
  void Map(const std::string& name, const std::string& ip) {
    if (file_.empty()) throw std::runtime_error("TARSEL_PRIVATE_HOSTS is not set: run through with_private_hosts.sh");
    std::ofstream(file_.c_str(), std::ios::binary | std::ios::app) << ip << " " << name << "\n";
    if (Resolve(name) != ip)
      throw std::runtime_error(name + " does not resolve through the private hosts file: no mount namespace of its own");
  }

 private:
  std::wstring file_;
  std::string original_;
};

std::vector<ScriptedAnswer> Pages() { return std::vector<ScriptedAnswer>(20, ScriptedAnswer::Ok("<html></html>")); }

// The requests for `target` among those the host has received.
int RequestsFor(const test::RecordingHttpHost& host, const std::string& target, const std::string& host_field) {
  const std::string head = "GET " + target + " HTTP/1.1\r\n";
  int count = 0;
  for (const auto& request : host.Requests())
    if (request.bytes.rfind(head, 0) == 0 && request.bytes.find("\r\nHost: " + host_field + "\r\n") != std::string::npos)
      ++count;
  return count;
}

bool WaitFor(const std::function<bool()>& done, int timeout_ms = 10'000) {
  const DWORD end = GetTickCount() + static_cast<DWORD>(timeout_ms);
  while (!done()) {
    if (GetTickCount() > end) return false;
    Sleep(20);
  }
  return true;
}

// "host" for port 80, else "host:port": the Host field the launcher sends.
std::string HostField(const net::Endpoint& endpoint) {
  return endpoint.port == 80 ? endpoint.host : endpoint.host + ":" + std::to_string(endpoint.port);
}

class Hosts : public test::WholeStartTest {
 protected:
  void SetUp() override {
    test::WholeStartTest::SetUp();
    exe_ = InstallCopyOf(test::LauncherExe());
  }

  PrivateHosts hosts_;
  fs::path exe_;
};

TEST_F(Hosts, WithoutOverridesTheLauncherTalksToItsBuiltInHosts) {
  const net::Endpoint game = net::ParseEndpoint(build::kGameHost);
  const net::Endpoint download = net::ParseEndpoint(build::kDownloadHost);
  hosts_.Map(game.host, "127.77.0.2");
  hosts_.Map(download.host, "127.77.0.3");
  test::RecordingHttpHost game_site(Pages(), "127.77.0.2", game.port);
  ASSERT_TRUE(game_site.listening()) << "cannot listen on 127.77.0.2:" << game.port << ", the game host's port";
  test::RecordingHttpHost download_host({ScriptedAnswer::Ok(test::Manifest(TARSEL_FILE_VERSION))}, "127.77.0.3",
                                        download.port);
  ASSERT_TRUE(download_host.listening()) << "cannot listen on 127.77.0.3:" << download.port;
  SetEnvironmentVariableW(L"TARSEL_GAME_HOST", nullptr);
  SetEnvironmentVariableW(L"TARSEL_DOWNLOAD_HOST", nullptr);
  const LauncherProcess launcher = LauncherProcess::Start(exe_);

  const HWND login = launcher.WaitForLoginWindow();
  ASSERT_NE(login, nullptr);
  const auto requests = download_host.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].bytes, test::LauncherRequest(HostField(download), test::kManifestPath));
  EXPECT_TRUE(WaitFor([&] { return RequestsFor(game_site, "/game/index.html", HostField(game)) == 1; }))
      << "the login page was not asked of the built-in game host";
  test::ExpectShortcutTo(shortcut(), exe_);

  EXPECT_EQ(test::CloseThroughHotSpot(launcher, login), 0u);
}

// The visible window of `window_class` that `launcher` shows, once it does (nullptr after `timeout_ms`).
HWND WaitForVisible(const LauncherProcess& launcher, const wchar_t* window_class, int timeout_ms = 20'000) {
  HWND found = nullptr;
  WaitFor(
      [&] {
        for (HWND w : launcher.Windows(window_class))
          if (IsWindowVisible(w)) found = w;
        return found != nullptr;
      },
      timeout_ms);
  return found;
}

// A game site whose name holds the marker: the login page's own address hands off while the login window is still
// being created, so a game window opens without anything driving the page; its confirmed close ends the process.
TEST_F(Hosts, AGameHostWhoseNameHoldsTheMarkerHandsOffAtOnceAndTheGameWindowsCloseEndsTheProcess) {
  hosts_.Map("server_list_pc.test", "127.0.0.1");
  test::RecordingHttpHost game_site(Pages());
  test::RecordingHttpHost download_host({ScriptedAnswer::Ok("")});
  const std::string game_host = "server_list_pc.test:" + std::to_string(game_site.port());
  test::SetLauncherHosts(download_host.address(), game_host);
  const LauncherProcess launcher = LauncherProcess::Start(exe_);

  const HWND game = WaitForVisible(launcher, L"TFormMain");
  ASSERT_NE(game, nullptr);
  // The start of the loop shows the login window all the same: both are on screen.
  EXPECT_NE(WaitForVisible(launcher, L"TFormLogin"), nullptr);
  wchar_t caption[64] = {};
  GetWindowTextW(game, caption, 64);
  EXPECT_STREQ(caption, L"Tarsel登录器");
  EXPECT_TRUE(IsZoomed(game));
  EXPECT_EQ(GetWindow(game, GW_OWNER), nullptr);
  // Both browsers ask for the page: the login browser, whose navigation went on, and the game browser.
  EXPECT_TRUE(WaitFor([&] { return RequestsFor(game_site, "/game/index.html", game_host) == 2; }));

  test::DialogAnswerer box(L"关闭窗口", IDOK);
  // A click that came before the window has reached the X server would fall through to the desktop.
  ASSERT_TRUE(test::WaitUntilShownOnTheXServer(game)) << "the game window never reached the X server";
  RECT r;
  GetWindowRect(game, &r);
  test::XClick(r.right - 12, r.top + 13);
  ASSERT_TRUE(WaitFor([&] { return !box.Answered().empty(); })) << "the click on the close hot spot was lost";
  EXPECT_EQ(launcher.WaitForExit(15'000), 0u);
  const auto seen = box.Answered();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].texts, std::vector<std::wstring>{L"确实要关闭客户端吗？"});
  EXPECT_EQ(seen[0].owner, game);
}

}  // namespace
}  // namespace tarsel
