// The built Linux launcher against a download host named https://localhost:<port>: nginx with TLS on loopback
// (support/tls_test_host.h), its test CA given to the launcher through SSL_CERT_FILE. Over HTTPS the launcher
// updates end to end (notice, download, check, replacement) and starts normally when nothing is newer; a host whose
// certificate nothing trusts gets the network failure's box, nothing is written, and the login window follows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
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
#include "support/program_test_pki.h"
#include "support/site_host.h"
#include "support/temp_dir.h"
#include "support/tls_test_host.h"

namespace tarsel::test {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> Lines(const std::vector<ServedRequest>& requests) {
  std::vector<std::string> lines;
  for (const auto& request : requests) lines.push_back(request.line);
  return lines;
}

class HttpsUpdateProcessTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { tls_ = new TlsTestHost(ProgramTestPki()); }
  static void TearDownTestSuite() {
    delete tls_;
    tls_ = nullptr;
  }
  void SetUp() override {
    site_.Serve("/game/index.html", SitePage::Html("<body style='background:#132617'></body>"));
    const gfx::Rect screen = TestDisplay().Screen();
    TestDisplay().MovePointer(screen.right - 1, screen.bottom - 1);
    fs::create_directories(folder_);
    program_ = folder_ / "tarsel";
    fs::copy_file(TARSEL_LAUNCHER_PROGRAM, program_, fs::copy_options::overwrite_existing);
  }
  std::map<std::string, std::string> Environment(TlsServer server) const {
    auto environment = HomeEnvironment(home_.path().string());
    environment["TARSEL_GAME_HOST"] = site_.address();
    environment["TARSEL_DOWNLOAD_HOST"] = tls_->Address(server);
    for (const auto& [name, value] : ProgramTestCaEnvironment()) environment[name] = value;
    return environment;
  }
  // A box of the launcher (its caption is the title; it is not the login window), once one shows.
  static XWindow WaitForBox(LauncherProcess& launcher) {
    XWindow found = 0;
    PumpUntil([&] {
      for (const XWindow w : TestDisplay().WindowsOf(launcher.pid())) {
        const gfx::Rect r = TestDisplay().Geometry(w);
        if (TestDisplay().TextProperty(w, "_NET_WM_NAME") == "Tarsel登录器" &&
            !(r.width() == layout::kLoginWidth && r.height() == layout::kLoginHeight))
          found = w;
      }
      return found != 0;
    });
    return found;
  }
  static void PressOk(XWindow box) {
    TestDisplay().Focus(box);
    TestDisplay().PressKeys({"Return"});
  }
  static void CloseLoginWindow(LauncherProcess& launcher, XWindow login) {
    const gfx::Rect window = TestDisplay().Geometry(login);
    TestDisplay().Click(window.left + layout::kLoginCloseHotSpot.left + 12,
                        window.top + layout::kLoginCloseHotSpot.top + 12);
    EXPECT_EQ(launcher.WaitForExit(std::chrono::seconds(20)), 0);
  }
  fs::path DesktopEntry() const {
    return home_.path() / ".local/share/applications" / fs::u8path("Tarsel登录器.desktop");
  }

  static TlsTestHost* tls_;
  TempDir home_{"tarsel 玩家"};
  TempDir games_{"tarsel 游戏"};
  const fs::path folder_ = games_.path() / "Tarsel 登录器";
  fs::path program_;
  SiteHost site_;
};
TlsTestHost* HttpsUpdateProcessTest::tls_ = nullptr;

TEST_F(HttpsUpdateProcessTest, TheNextVersionArrivesOverHttpsAndTakesOverTheLaunchersName) {
  const std::string next = ReadFileBytes(TARSEL_NEXT_PROGRAM);
  tls_->Serve(kLinuxManifestPath, Manifest(TARSEL_NEXT_VERSION, TestKeySignature(TARSEL_NEXT_VERSION, next)));
  tls_->Serve(kLinuxProgramPath, next);
  const size_t served_before = tls_->Requests().size();
  LauncherProcess launcher({program_.string()}, Environment(TlsServer::kTrusted),
                           (home_.path() / "launcher.log").string());

  const XWindow notice = WaitForBox(launcher);
  ASSERT_NE(notice, 0u) << "the notice";
  PressOk(notice);
  const XWindow login = WaitForWindowOfSize(launcher.pid(), layout::kLoginWidth, layout::kLoginHeight);
  ASSERT_NE(login, 0u) << "the new program's login window";

  // The manifest and the program, then the new program's own check, which finds its own version offered.
  const auto requests = tls_->Requests();
  ASSERT_EQ(requests.size(), served_before + 3);
  const std::vector<ServedRequest> these(requests.begin() + static_cast<long>(served_before), requests.end());
  EXPECT_EQ(Lines(these), (std::vector<std::string>{std::string("GET ") + kLinuxManifestPath + " HTTP/1.1",
                                                    std::string("GET ") + kLinuxProgramPath + " HTTP/1.1",
                                                    std::string("GET ") + kLinuxManifestPath + " HTTP/1.1"}));
  for (const auto& request : these) EXPECT_EQ(request.protocol, "TLSv1.3");
  EXPECT_EQ(these[0].connection, these[1].connection);
  EXPECT_EQ(FilesIn(folder_), std::vector<std::string>{"tarsel"});
  EXPECT_EQ(ReadFileBytes(program_), next);
  EXPECT_EQ(VersionOf(program_), TARSEL_NEXT_VERSION);
  CloseLoginWindow(launcher, login);
}

TEST_F(HttpsUpdateProcessTest, NothingNewerOverHttpsStartsNormally) {
  const std::string own = ReadFileBytes(program_);
  tls_->Serve(kLinuxManifestPath, Manifest(TARSEL_FILE_VERSION, TestKeySignature(TARSEL_FILE_VERSION, own)));
  const size_t served_before = tls_->Requests().size();
  LauncherProcess launcher({program_.string()}, Environment(TlsServer::kTrusted),
                           (home_.path() / "launcher.log").string());
  const XWindow login = WaitForWindowOfSize(launcher.pid(), layout::kLoginWidth, layout::kLoginHeight);
  ASSERT_NE(login, 0u);
  EXPECT_EQ(TestDisplay().WindowsOf(launcher.pid()).size(), 1u) << "no box beside the login window";
  EXPECT_EQ(tls_->Requests().size(), served_before + 1) << "only the manifest";
  EXPECT_EQ(FilesIn(folder_), std::vector<std::string>{"tarsel"});
  EXPECT_EQ(ReadFileBytes(program_), own);
  EXPECT_TRUE(PumpUntil([&] { return fs::exists(DesktopEntry()); })) << "the start-up work went on";
  CloseLoginWindow(launcher, login);
}

TEST_F(HttpsUpdateProcessTest, AnUntrustedCertificateIsANetworkFailureAndTheLauncherRunsOn) {
  const std::string own = ReadFileBytes(program_);
  const std::string next = ReadFileBytes(TARSEL_NEXT_PROGRAM);
  tls_->Serve(kLinuxManifestPath, Manifest(TARSEL_NEXT_VERSION, TestKeySignature(TARSEL_NEXT_VERSION, next)));
  tls_->Serve(kLinuxProgramPath, next);
  const size_t served_before = tls_->Requests().size();
  LauncherProcess launcher({program_.string()}, Environment(TlsServer::kSelfSigned),
                           (home_.path() / "launcher.log").string());
  const XWindow box = WaitForBox(launcher);
  ASSERT_NE(box, 0u) << "the network failure's box";
  PressOk(box);
  const XWindow login = WaitForWindowOfSize(launcher.pid(), layout::kLoginWidth, layout::kLoginHeight);
  ASSERT_NE(login, 0u) << "the launcher runs on";
  EXPECT_EQ(tls_->Requests().size(), served_before) << "nothing was asked of the trusted server";
  EXPECT_EQ(FilesIn(folder_), std::vector<std::string>{"tarsel"});
  EXPECT_EQ(ReadFileBytes(program_), own);
  EXPECT_FALSE(fs::exists(DesktopEntry())) << "the start-up work ended at the failure";
  CloseLoginWindow(launcher, login);
}

}  // namespace
}  // namespace tarsel::test
