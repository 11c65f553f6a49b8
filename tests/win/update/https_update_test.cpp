// The built launcher under Wine against a download host named https://localhost:<port>: nginx with TLS on loopback
// (support/tls_test_host.h), its test CA in the prefix's root store, which the launcher's Schannel trusts as any
// Windows program trusts the system's roots. Over HTTPS the launcher updates end to end (notice, download, check,
// replacement) and starts normally when nothing is newer; a host it cannot trust gets "网络出错!", nothing is
// written and the login window follows.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>

#include "support/case_name.h"
#include "support/program_test_pki.h"
#include "support/tls_test_host.h"
#include "support/win/dialog_answerer.h"
#include "support/win/launcher_process.h"
#include "support/win/release_signing.h"
#include "support/win/whole_start.h"
#include "support/win/wine_paths.h"

namespace tarsel {
namespace {

namespace fs = std::filesystem;
using test::LauncherProcess;
using test::TlsServer;
using test::TlsTestHost;

constexpr int kExitWithin = 30'000;

std::vector<std::string> Lines(const std::vector<test::ServedRequest>& requests) {
  std::vector<std::string> lines;
  for (const auto& request : requests) lines.push_back(request.line);
  return lines;
}

class HttpsUpdate : public test::WholeStartTest {
 protected:
  static void SetUpTestSuite() { tls_ = new TlsTestHost(test::ProgramTestPki()); }
  static void TearDownTestSuite() {
    delete tls_;
    tls_ = nullptr;
  }
  void SetUp() override {
    test::WholeStartTest::SetUp();
    next_build_ = test::ReadFileBytes(test::NextLauncherExe());
    exe_ = InstallCopyOf(test::LauncherExe());
    served_before_ = tls_->Requests().size();
  }
  std::vector<test::ServedRequest> ServedSince() const {
    const auto requests = tls_->Requests();
    return {requests.begin() + static_cast<long>(served_before_), requests.end()};
  }

  static TlsTestHost* tls_;
  std::string next_build_;
  fs::path exe_;
  size_t served_before_ = 0;
};
TlsTestHost* HttpsUpdate::tls_ = nullptr;

TEST_F(HttpsUpdate, TheNextVersionArrivesOverHttpsAndTakesOverTheLaunchersName) {
  tls_->Serve(test::kManifestPath,
              test::Manifest("1.0.0.3", test::SignRelease(test::TestReleaseKey(), "1.0.0.3", next_build_)));
  tls_->Serve(test::kExecutablePath, next_build_);
  UseDownloadHost(tls_->Address(TlsServer::kTrusted));
  test::DialogAnswerer answerer(test::kLauncherTitle, IDOK);
  const LauncherProcess old_copy = LauncherProcess::Start(exe_);

  ASSERT_EQ(old_copy.WaitForExit(kExitWithin), 0u) << "the old copy hands over and ends";
  const DWORD new_id = test::WaitForAnotherLoginWindow({old_copy.id()});
  ASSERT_NE(new_id, 0u) << "no new copy showed its login window";
  const LauncherProcess new_copy = LauncherProcess::Attach(new_id);
  const auto answered = answerer.Answered();
  ASSERT_EQ(answered.size(), 1u);
  test::ExpectInformationBox(answered[0], L"检测到最新版本1.0.0.3，正在为您更新，请稍候！");
  EXPECT_EQ(test::ReadFileBytes(exe_), next_build_);
  EXPECT_FALSE(fs::exists(test::NewCopyOf(exe_)));

  // The manifest and the program on one connection, then the new copy's own check.
  const auto served = ServedSince();
  EXPECT_EQ(Lines(served), (std::vector<std::string>{std::string("GET ") + test::kManifestPath + " HTTP/1.1",
                                                     std::string("GET ") + test::kExecutablePath + " HTTP/1.1",
                                                     std::string("GET ") + test::kManifestPath + " HTTP/1.1"}));
  ASSERT_EQ(served.size(), 3u);
  EXPECT_EQ(served[0].connection, served[1].connection);
  for (const auto& request : served) {
    EXPECT_EQ(request.protocol, "TLSv1.2");
    EXPECT_EQ(request.host, "localhost:" + std::to_string(tls_->Port(TlsServer::kTrusted)));
  }
  const HWND login = new_copy.WaitForLoginWindow();
  ASSERT_NE(login, nullptr);
  EXPECT_EQ(test::CloseThroughHotSpot(new_copy, login), 0u);
}

TEST_F(HttpsUpdate, NothingNewerOverHttpsStartsNormally) {
  tls_->Serve(test::kManifestPath, test::Manifest(TARSEL_FILE_VERSION));
  UseDownloadHost(tls_->Address(TlsServer::kTrusted));
  test::DialogAnswerer answerer(test::kLauncherTitle, IDOK);
  const LauncherProcess launcher = LauncherProcess::Start(exe_);
  const HWND login = launcher.WaitForLoginWindow();
  ASSERT_NE(login, nullptr);
  EXPECT_TRUE(answerer.Answered().empty());
  EXPECT_EQ(ServedSince().size(), 1u) << "only the manifest";
  EXPECT_FALSE(fs::exists(test::NewCopyOf(exe_)));
  test::ExpectShortcutTo(shortcut(), exe_);
  EXPECT_EQ(test::CloseThroughHotSpot(launcher, login), 0u);
}

struct RefusedHostCase {
  const char* what;
  TlsServer server;
};

void PrintTo(const RefusedHostCase& c, std::ostream* out) { *out << c.what; }

class RefusedHttpsHost : public HttpsUpdate, public ::testing::WithParamInterface<RefusedHostCase> {};

TEST_P(RefusedHttpsHost, IsANetworkFailureAndTheLauncherRunsOn) {
  tls_->Serve(test::kManifestPath,
              test::Manifest("1.0.0.3", test::SignRelease(test::TestReleaseKey(), "1.0.0.3", next_build_)));
  tls_->Serve(test::kExecutablePath, next_build_);
  const std::string old_build = test::ReadFileBytes(exe_);
  UseDownloadHost(tls_->Address(GetParam().server));
  test::DialogAnswerer answerer(test::kLauncherTitle, IDOK);
  const LauncherProcess launcher = LauncherProcess::Start(exe_);
  const HWND login = launcher.WaitForLoginWindow();
  ASSERT_NE(login, nullptr) << "the login window after the box";
  const auto answered = answerer.Answered();
  ASSERT_EQ(answered.size(), 1u);
  test::ExpectInformationBox(answered[0], L"网络出错!");
  EXPECT_TRUE(ServedSince().empty()) << "nothing was asked of the trusted server";
  EXPECT_EQ(test::ReadFileBytes(exe_), old_build);
  EXPECT_FALSE(fs::exists(test::NewCopyOf(exe_)));
  EXPECT_FALSE(fs::exists(shortcut())) << "the start-up work ended at the failure";
  EXPECT_EQ(test::CloseThroughHotSpot(launcher, login), 0u);
}

INSTANTIATE_TEST_SUITE_P(Hosts, RefusedHttpsHost,
                         ::testing::Values(RefusedHostCase{"a self-signed certificate", TlsServer::kSelfSigned},
                                           RefusedHostCase{"TLS 1.0 only", TlsServer::kTls10Only}),
                         test::CaseName<RefusedHostCase>);

}  // namespace
}  // namespace tarsel
