// The Linux launcher's update check from a download host named https://..., in the test's own process, against
// nginx with TLS on loopback (support/tls_test_host.h) whose test CA the process trusts through SSL_CERT_FILE.
// A host whose TLS cannot be trusted is a network failure: "网络出错!", nothing written, the login window after; a
// host that can be trusted still has its release's signature checked.
#include <gtk/gtk.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform_linux/exe_path.h"
#include "support/case_name.h"
#include "support/linux/dialog_answerer.h"
#include "support/linux/event_pump.h"
#include "support/linux/launcher_process.h"
#include "support/linux/launcher_test.h"
#include "support/linux/release_signing.h"
#include "support/linux/test_desktop.h"
#include "support/program_test_pki.h"
#include "support/recording_http_host.h"
#include "support/tls_test_host.h"
#include "update/update_check.h"

namespace tarsel::test {
namespace {

namespace fs = std::filesystem;

fs::path DesktopEntry() {
  return fs::path(TestHome()) / ".local/share/applications" / fs::u8path("Tarsel登录器.desktop");
}

std::vector<std::string> Texts(const std::vector<AnsweredDialog>& boxes) {
  std::vector<std::string> texts;
  for (const AnsweredDialog& box : boxes) texts.push_back(box.text);
  return texts;
}

class HttpsUpdateCheckTest : public LauncherTest {
 protected:
  static void SetUpTestSuite() { tls_ = new TlsTestHost(ProgramTestPki()); }
  static void TearDownTestSuite() {
    delete tls_;
    tls_ = nullptr;
  }
  void SetUp() override {
    LauncherTest::SetUp();
    fs::remove(DesktopEntry());
    folder_before_ = ProgramFolder();
  }
  // The launcher starts against `download_host`; the boxes it showed, answered with OK.
  std::vector<AnsweredDialog> StartWith(const std::string& download_host) {
    setenv("TARSEL_DOWNLOAD_HOST", download_host.c_str(), 1);
    DialogAnswerer answerer("Tarsel登录器", GTK_RESPONSE_OK);
    StartLauncher();
    return answerer.Answered();
  }
  void ExpectNothingWrittenOrRun() {
    EXPECT_EQ(ProgramFolder(), folder_before_);
    EXPECT_FALSE(fs::exists(DesktopEntry())) << "the start-up work ends with the failure";
    EXPECT_FALSE(QuitRequested());
    EXPECT_TRUE(PumpUntil([&] { return gtk_widget_get_mapped(GTK_WIDGET(login().window())); }))
        << "the login window opens all the same";
  }

  static TlsTestHost* tls_;
  std::vector<std::string> folder_before_;
};
TlsTestHost* HttpsUpdateCheckTest::tls_ = nullptr;

TEST_F(HttpsUpdateCheckTest, AsksForBothFilesOverTlsAndStillChecksTheReleasesSignature) {
  const std::string program =
      "\x7f"
      "ELF a newer launcher";
  tls_->Serve(kLinuxManifestPath, Manifest("1.0.0.3", OtherKeySignature("1.0.0.3", program)));
  tls_->Serve(kLinuxProgramPath, program);
  const auto boxes = StartWith(tls_->Address(TlsServer::kTrusted));
  EXPECT_EQ(Texts(boxes),
            (std::vector<std::string>{"检测到最新版本1.0.0.3，正在为您更新，请稍候！", "更新文件校验失败!"}));
  const auto requests = tls_->Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].line, std::string("GET ") + kLinuxManifestPath + " HTTP/1.1");
  EXPECT_EQ(requests[1].line, std::string("GET ") + kLinuxProgramPath + " HTTP/1.1");
  EXPECT_EQ(requests[0].connection, requests[1].connection) << "one TLS connection for both";
  EXPECT_EQ(requests[0].host, "localhost:" + std::to_string(tls_->Port(TlsServer::kTrusted)));
  EXPECT_EQ(requests[0].protocol, "TLSv1.3");
  ExpectNothingWrittenOrRun();
}

struct RefusedHostCase {
  const char* what;
  TlsServer server;
};

void PrintTo(const RefusedHostCase& c, std::ostream* out) { *out << c.what; }

class RefusedHttpsHosts : public HttpsUpdateCheckTest, public ::testing::WithParamInterface<RefusedHostCase> {};

TEST_P(RefusedHttpsHosts, SayNetworkErrorWriteNothingAndShowTheLoginWindow) {
  tls_->Serve(kLinuxManifestPath, Manifest("1.0.0.3", std::string(86, 'A') + "=="));
  const size_t served_before = tls_->Requests().size();
  const auto boxes = StartWith(tls_->Address(GetParam().server));
  EXPECT_EQ(Texts(boxes), std::vector<std::string>{"网络出错!"});
  EXPECT_EQ(tls_->Requests().size(), served_before) << "no request reached a trusted server";
  ExpectNothingWrittenOrRun();
}

INSTANTIATE_TEST_SUITE_P(Hosts, RefusedHttpsHosts,
                         ::testing::Values(RefusedHostCase{"a self-signed certificate", TlsServer::kSelfSigned},
                                           RefusedHostCase{"a CA nobody trusts", TlsServer::kStranger},
                                           RefusedHostCase{"a certificate for another name", TlsServer::kOtherName},
                                           RefusedHostCase{"an expired certificate", TlsServer::kExpired},
                                           RefusedHostCase{"TLS 1.0 only", TlsServer::kTls10Only},
                                           RefusedHostCase{"plain HTTP on the port", TlsServer::kPlainHttp}),
                         CaseName<RefusedHostCase>);

// A host that takes the connection and never answers the handshake: the check gives up at the manifest's own time
// limit (shortened here), the windows served meanwhile. The check runs alone, without the rest of the start.
TEST_F(HttpsUpdateCheckTest, ASilentHandshakeEndsAtTheManifestsTimeLimit) {
  RecordingHttpHost silent({ScriptedAnswer::Silent()});
  setenv("TARSEL_DOWNLOAD_HOST", ("https://localhost:" + std::to_string(silent.port())).c_str(), 1);
  UpdateFetchLimits limits;
  limits.manifest.transfer_timeout = std::chrono::milliseconds{2000};
  DialogAnswerer answerer("Tarsel登录器", GTK_RESPONSE_OK);
  const auto started = std::chrono::steady_clock::now();
  EXPECT_EQ(RunUpdateCheck([] {}, limits), UpdateCheckOutcome::kEndHandler);
  const auto took = std::chrono::steady_clock::now() - started;
  EXPECT_EQ(Texts(answerer.Answered()), std::vector<std::string>{"网络出错!"});
  EXPECT_GE(took, std::chrono::milliseconds{2000});
  EXPECT_LT(took, std::chrono::seconds{5});
  EXPECT_TRUE(silent.Requests().empty()) << "no request went out in the clear";
  EXPECT_EQ(ProgramFolder(), folder_before_);
  EXPECT_FALSE(fs::exists(DesktopEntry()));
}

}  // namespace
}  // namespace tarsel::test
