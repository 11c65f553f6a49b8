// The update check from a download host named https://localhost:<port>, in the test's own process under Wine:
// nginx with TLS on loopback (support/tls_test_host.h), its test CA in the prefix's root store. A host whose TLS
// cannot be trusted is a network failure ("网络出错!", nothing written); a silent handshake ends at the manifest's
// time limit; a trusted host's release still has its signature checked.
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <ostream>

#include "platform_win/exe_path.h"
#include "support/case_name.h"
#include "support/program_test_pki.h"
#include "support/recording_http_host.h"
#include "support/tls_test_host.h"
#include "support/win/dialog_answerer.h"
#include "support/win/release_signing.h"
#include "support/win/whole_start.h"
#include "update/update_check.h"

namespace tarsel {
namespace {

namespace fs = std::filesystem;
using test::TlsServer;
using test::TlsTestHost;
using Clock = std::chrono::steady_clock;

class HttpsFetch : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { tls_ = new TlsTestHost(test::ProgramTestPki()); }
  static void TearDownTestSuite() {
    delete tls_;
    tls_ = nullptr;
  }
  // Runs the check against `download_host`; the messages of the boxes it showed, each answered with OK.
  std::vector<std::wstring> Check(const std::string& download_host) {
    SetEnvironmentVariableW(L"TARSEL_DOWNLOAD_HOST", std::wstring(download_host.begin(), download_host.end()).c_str());
    test::DialogAnswerer answerer(test::kLauncherTitle, IDOK);
    const auto started = Clock::now();
    outcome_ = RunUpdateCheck([] {}, limits_);
    took_ = Clock::now() - started;
    SetEnvironmentVariableW(L"TARSEL_DOWNLOAD_HOST", nullptr);
    std::vector<std::wstring> messages;
    for (const auto& box : answerer.Answered()) messages.push_back(test::MessageOf(box));
    return messages;
  }
  static void ExpectNothingWritten() {
    EXPECT_FALSE(fs::exists(ExecutablePath() + L".ini"));
    EXPECT_FALSE(fs::exists(ExecutablePath() + L"_update.exe"));
  }

  static TlsTestHost* tls_;
  UpdateFetchLimits limits_;
  UpdateCheckOutcome outcome_ = UpdateCheckOutcome::kGoOn;
  Clock::duration took_{};
};
TlsTestHost* HttpsFetch::tls_ = nullptr;

TEST_F(HttpsFetch, AsksForBothFilesOverTlsAndStillChecksTheReleasesSignature) {
  // This test program has no version record: it is version 0.0.0.0, so 1.0.0.3 is an update.
  const std::string program = "MZ a newer launcher";
  tls_->Serve(test::kManifestPath,
              test::Manifest("1.0.0.3", test::SignRelease(test::NewP256Key(), "1.0.0.3", program)));
  tls_->Serve(test::kExecutablePath, program);
  const size_t served_before = tls_->Requests().size();
  EXPECT_EQ(Check(tls_->Address(TlsServer::kTrusted)),
            (std::vector<std::wstring>{L"检测到最新版本1.0.0.3，正在为您更新，请稍候！", L"更新文件校验失败!"}));
  EXPECT_EQ(outcome_, UpdateCheckOutcome::kEndHandler);
  const auto requests = tls_->Requests();
  ASSERT_EQ(requests.size(), served_before + 2);
  const auto& manifest = requests[served_before];
  const auto& executable = requests[served_before + 1];
  EXPECT_EQ(manifest.line, std::string("GET ") + test::kManifestPath + " HTTP/1.1");
  EXPECT_EQ(executable.line, std::string("GET ") + test::kExecutablePath + " HTTP/1.1");
  EXPECT_EQ(manifest.connection, executable.connection) << "one TLS connection for both";
  EXPECT_EQ(manifest.host, "localhost:" + std::to_string(tls_->Port(TlsServer::kTrusted)));
  EXPECT_EQ(manifest.protocol, "TLSv1.2");  // Wine's Schannel has nothing newer
  ExpectNothingWritten();
}

struct RefusedHostCase {
  const char* what;
  TlsServer server;
};

void PrintTo(const RefusedHostCase& c, std::ostream* out) { *out << c.what; }

class RefusedHttpsHosts : public HttpsFetch, public ::testing::WithParamInterface<RefusedHostCase> {};

TEST_P(RefusedHttpsHosts, AreANetworkFailureWithNothingWritten) {
  tls_->Serve(test::kManifestPath, test::Manifest("1.0.0.3", std::string(86, 'A') + "=="));
  const size_t served_before = tls_->Requests().size();
  EXPECT_EQ(Check(tls_->Address(GetParam().server)), std::vector<std::wstring>{L"网络出错!"});
  EXPECT_EQ(outcome_, UpdateCheckOutcome::kEndHandler);
  EXPECT_EQ(tls_->Requests().size(), served_before) << "no request reached a trusted server";
  ExpectNothingWritten();
}

INSTANTIATE_TEST_SUITE_P(Hosts, RefusedHttpsHosts,
                         ::testing::Values(RefusedHostCase{"a self-signed certificate", TlsServer::kSelfSigned},
                                           RefusedHostCase{"a CA nobody trusts", TlsServer::kStranger},
                                           RefusedHostCase{"a certificate for another name", TlsServer::kOtherName},
                                           RefusedHostCase{"an expired certificate", TlsServer::kExpired},
                                           RefusedHostCase{"TLS 1.0 only", TlsServer::kTls10Only},
                                           RefusedHostCase{"plain HTTP on the port", TlsServer::kPlainHttp}),
                         test::CaseName<RefusedHostCase>);

TEST_F(HttpsFetch, ASilentHandshakeEndsAtTheManifestsTimeLimit) {
  test::RecordingHttpHost silent({test::ScriptedAnswer::Silent()});
  limits_.manifest.transfer_timeout = std::chrono::milliseconds{2000};
  EXPECT_EQ(Check("https://localhost:" + std::to_string(silent.port())), std::vector<std::wstring>{L"网络出错!"});
  EXPECT_EQ(outcome_, UpdateCheckOutcome::kEndHandler);
  EXPECT_GE(took_, std::chrono::milliseconds{2000});
  EXPECT_LT(took_, std::chrono::seconds{7});  // the limit, and the box's own 2 s under Wine
  EXPECT_TRUE(silent.Requests().empty()) << "no request went out in the clear";
  ExpectNothingWritten();
}

}  // namespace
}  // namespace tarsel
