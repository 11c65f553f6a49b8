// The client over HTTPS against real TLS: nginx on loopback with certificates of a test CA made at test time and
// trusted as the platform trusts a root (support/trusted_test_ca.h). The same tests run natively (OpenSSL) and under
// Wine (Schannel). Where the exact bytes matter, nginx ends TLS in front of a scripted host of the test's own.
#include <gtest/gtest.h>

#include <chrono>
#include <ostream>
#include <string>

#include "net/http_client.h"
#include "support/body_printing.h"
#include "support/client_requests.h"
#include "support/case_name.h"
#include "support/program_test_pki.h"
#include "support/recording_http_host.h"
#include "support/tls_test_host.h"

namespace tarsel::net {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using test::BigBody;
using test::ExpectedRequest;
using test::kExePath;
using test::kManifestPath;
using test::RecordingHttpHost;
using test::ScriptedAnswer;
using test::TlsServer;
using test::TlsTestHost;

// A scripted host behind nginx's TLS: what the client sends inside TLS reaches the host as it is.
class BehindTls {
 public:
  // Members are built in the order they are declared, so host_ already listens when tls_ asks for
  // its port as nginx's upstream. Destruction runs the other way: nginx goes first, while the host
  // behind it still stands. Swapping the two members would break both.
  explicit BehindTls(std::vector<ScriptedAnswer> answers)
      : host_(std::move(answers)), tls_(test::ProgramTestPki(), host_.port()) {}
  const RecordingHttpHost& host() const { return host_; }
  std::string address() const { return tls_.Address(TlsServer::kProxy); }
  // The port here is nginx's, the one the client dialled, and not the scripted host's own. The
  // expected Host header is built from it.
  std::string host_field() const { return "localhost:" + std::to_string(tls_.Port(TlsServer::kProxy)); }

 private:
  RecordingHttpHost host_;
  TlsTestHost tls_;
};

TEST(HttpsClient, SendsTheSameRequestInsideTlsAndKeepsTheConnection) {
  // The scripted answers are used up in order, one for each request, so the list must be as long
  // as the number of requests the test makes.
  BehindTls behind(
      {ScriptedAnswer::Ok("manifest", "Set-Cookie: sid=abc; Path=/velmora\r\n"), ScriptedAnswer::Ok("exe")});
  HttpClient client(ParseEndpoint(behind.address()), {});
  EXPECT_EQ(client.Get(kManifestPath), "manifest");
  EXPECT_EQ(client.Get(kExePath), "exe");
  const auto requests = behind.host().Requests();
  // Fatal on purpose: the lines below index into the vector.
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].bytes, ExpectedRequest(kManifestPath, behind.host_field()));
  // Only the name and value come back, without the attributes: "sid=abc; Path=/velmora" returns as
  // "sid=abc". The cookie applies because the second path also lies under /velmora.
  EXPECT_EQ(requests[1].bytes, ExpectedRequest(kExePath, behind.host_field(), "sid=abc"));
  EXPECT_EQ(behind.host().Connections(), 1) << "one TLS connection for both";
}

TEST(HttpsClient, SendsSecureCookiesBackOverTls) {
  // A Secure cookie may go back only over HTTPS. The client's own hop is TLS, so it must send this
  // one, even though nginx passes the request on in plain text.
  BehindTls behind({ScriptedAnswer::Ok("one", "Set-Cookie: edge=7; Secure; Path=/\r\n"), ScriptedAnswer::Ok("two")});
  HttpClient client(ParseEndpoint(behind.address()), {});
  EXPECT_EQ(client.Get("/1"), "one");
  EXPECT_EQ(client.Get("/2"), "two");
  ASSERT_EQ(behind.host().Requests().size(), 2u);
  EXPECT_EQ(behind.host().Requests()[1].bytes, ExpectedRequest("/2", behind.host_field(), "edge=7"));
}

TEST(HttpsClient, ReconnectsWithANewHandshakeWhenTheKeptConnectionCloses) {
  auto first = ScriptedAnswer::Ok("one");
  first.close_after = true;  // says nothing of closing, then the host ends the connection
  BehindTls behind({first, ScriptedAnswer::Ok("two")});
  HttpClient client(ParseEndpoint(behind.address()), {});
  EXPECT_EQ(client.Get("/1"), "one");
  // Wait until the host has really closed the connection. Without this the second request could go
  // out while the old connection still looks open, and the outcome would hang on timing.
  ASSERT_TRUE(behind.host().WaitForClosedConnections(1, 5s));
  EXPECT_EQ(client.Get("/2"), "two");
  EXPECT_EQ(behind.host().Connections(), 2);
}

// Answers over TLS: the body whole, or a failure, as over plain HTTP.
struct HttpsResponseCase {
  // Serves as the printed form of the row and, through CaseName, as its test name: "by length"
  // becomes "ByLength". Names must stay distinct after that conversion, since GoogleTest refuses
  // duplicates.
  const char* what;
  std::string answer;
  bool succeeds;
  // Compared only when the row succeeds; failing rows leave it empty.
  std::string body = "";
  bool close_after = false;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the
// struct. Without it a row would be printed as raw bytes.
void PrintTo(const HttpsResponseCase& c, std::ostream* out) { *out << c.what; }

// Each way of ending a body has a row. In the chunked one, 5 bytes "hello" and 6 bytes " world"
// join into 11, and the zero chunk ends them. The truncated one promises 100 bytes, sends 9 and
// closes; without the close the client would sit waiting for the other 91.
const HttpsResponseCase kResponses[] = {
    {"by length", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello", true, "hello"},
    {"by chunks", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n6\r\n world\r\n0\r\n\r\n", true,
     "hello world"},
    {"until the close", "HTTP/1.1 200 OK\r\n\r\nuntil the end", true, "until the end", true},
    {"large by length",
     "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(BigBody().size()) + "\r\n\r\n" + BigBody(), true,
     BigBody()},
    {"a redirect to https",
     "HTTP/1.1 301 Moved Permanently\r\nLocation: https://elsewhere/\r\nContent-Length: 0\r\n\r\n", false},
    {"a redirect on the host", "HTTP/1.1 302 Found\r\nLocation: /x\r\nContent-Length: 0\r\n\r\n", false},
    {"not found", "HTTP/1.1 404 Not Found\r\nContent-Length: 9\r\n\r\nnot found", false},
    {"truncated", "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nonly this", false, "", true},
};

class HttpsResponses : public ::testing::TestWithParam<HttpsResponseCase> {};

TEST_P(HttpsResponses, GiveTheWholeBodyOrFail) {
  const auto& c = GetParam();
  auto answer = ScriptedAnswer::Raw(c.answer);
  answer.close_after = c.close_after;
  BehindTls behind({answer});
  HttpClient client(ParseEndpoint(behind.address()), {});
  if (c.succeeds) {
    http::BodyBuffer body;
    ASSERT_NO_THROW(body = client.Get("/file"));
    // Sizes are compared first and the contents through a plain bool, so a mismatch in the large
    // row doesn't print megabytes.
    EXPECT_EQ(body.size(), c.body.size());
    EXPECT_TRUE(body == c.body);
  } else {
    // Redirects count as failures just as the 404 does: the client throws and doesn't follow
    // Location. One scripted answer is therefore enough for each row.
    EXPECT_THROW(client.Get("/file"), NetworkError);
  }
}

INSTANTIATE_TEST_SUITE_P(Answers, HttpsResponses, ::testing::ValuesIn(kResponses), test::CaseName<HttpsResponseCase>);

// Starts nginx once for a whole suite instead of once for each test. GoogleTest runs the set-up
// separately for the derived HttpsRefusals, so that suite gets a new host and doesn't see the
// requests made by the fetch test here.
class HttpsFromNginx : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { host_ = new TlsTestHost(test::ProgramTestPki()); }
  static void TearDownTestSuite() {
    // The suite owns the host through this raw pointer; it is cleared so that the next suite
    // starts from null.
    delete host_;
    host_ = nullptr;
  }
  static TlsTestHost* host_;
};
TlsTestHost* HttpsFromNginx::host_ = nullptr;

TEST_F(HttpsFromNginx, FetchesFilesOverTls12OrLater) {
  const std::string big = BigBody();
  host_->Serve(kManifestPath, "[version]\r\ncurrentversion=1.0.0.3\r\n");
  host_->Serve(kExePath, big);
  int pumps = 0;
  // Counts the calls and always returns true, which tells the client to go on.
  HttpClient client(ParseEndpoint(host_->Address(TlsServer::kTrusted)), [&] { return ++pumps > 0; });
  EXPECT_EQ(client.Get(kManifestPath), "[version]\r\ncurrentversion=1.0.0.3\r\n");
  const http::BodyBuffer exe = client.Get(kExePath);
  EXPECT_EQ(exe.size(), big.size());
  EXPECT_TRUE(exe == big);
  EXPECT_GT(pumps, 0);
  const auto requests = host_->Requests();
  ASSERT_EQ(requests.size(), 2u);
  const std::string host_field = "localhost:" + std::to_string(host_->Port(TlsServer::kTrusted));
  for (const auto& request : requests) {
    EXPECT_EQ(request.host, host_field);
    EXPECT_EQ(request.status, 200);
    // Either version passes, as the two ends settle on one between them; anything older fails and
    // is printed.
    EXPECT_TRUE(request.protocol == "TLSv1.2" || request.protocol == "TLSv1.3") << request.protocol;
  }
  EXPECT_EQ(requests[0].line, std::string("GET ") + kManifestPath + " HTTP/1.1");
  EXPECT_EQ(requests[1].line, std::string("GET ") + kExePath + " HTTP/1.1");
  // Equal connection values show that both files came over one TLS connection.
  EXPECT_EQ(requests[0].connection, requests[1].connection);
}

// Hosts the client must refuse before a byte of the request goes out. The limits are the manifest's as the
// update check uses them, shortened where the row waits for one.
struct RefusalCase {
  const char* what;
  TlsServer server;     // ignored for the silent host
  bool silent;          // a host that takes the connection and never answers the handshake
  std::string message;  // a part of the failure's text
  // Zero means no limit on the whole transfer: the idle row relies on this, since it must live
  // long enough to stall at 1200 ms.
  std::chrono::milliseconds transfer_timeout{0};
  std::chrono::milliseconds idle_timeout{60'000};
  // Upper bound on the time until the failure. The default of 10 s lies far below the 60 s idle
  // limit, so a refusal that only came from running into that limit would fail the test.
  std::chrono::milliseconds within{10'000};
};

void PrintTo(const RefusalCase& c, std::ostream* out) { *out << c.what; }

// The expected texts are short fragments because they must match under both OpenSSL and Schannel.
// Each silent row leaves just one limit in reach: 1500 ms for the transfer against 60 s idle, then
// no transfer limit against 1200 ms idle.
const RefusalCase kRefusals[] = {
    {"a certificate for another host name", TlsServer::kOtherName, false, "certificate"},
    {"an expired certificate", TlsServer::kExpired, false, "certificate"},
    {"a self-signed certificate", TlsServer::kSelfSigned, false, "certificate"},
    {"a certificate from a CA nobody trusts", TlsServer::kStranger, false, "certificate"},
    {"a host that offers TLS 1.0 only", TlsServer::kTls10Only, false, "TLS 1.2"},
    {"plain HTTP on the port", TlsServer::kPlainHttp, false, "TLS"},
    {"a silent host, at the whole transfer's limit", TlsServer::kTrusted, true, "1500 ms", 1500ms, 60'000ms, 6'000ms},
    {"a silent host, at the idle limit", TlsServer::kTrusted, true, "the transfer stalled", 0ms, 1200ms, 6'000ms},
};

// WithParamInterface adds only the parameter. TestWithParam would bring in a second
// ::testing::Test base beside the one from HttpsFromNginx.
class HttpsRefusals : public HttpsFromNginx, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(HttpsRefusals, FailOnTheNetworkWhileTheWindowsAreServed) {
  const RefusalCase& c = GetParam();
  // Built for every row but dialled only by the silent ones.
  RecordingHttpHost silent({ScriptedAnswer::Silent()});
  const std::string address =
      c.silent ? "https://localhost:" + std::to_string(silent.port()) : host_->Address(c.server);
  HttpLimits limits;
  limits.transfer_timeout = c.transfer_timeout;
  limits.idle_timeout = c.idle_timeout;
  int pumps = 0;
  HttpClient client(
      ParseEndpoint(address), [&] { return ++pumps > 0; }, limits);
  const auto start = Clock::now();
  // A try block instead of EXPECT_THROW, because the text of the exception is checked too. An
  // exception of another type escapes and fails the test.
  try {
    client.Get(kManifestPath);
    FAIL() << "no failure";
  } catch (const NetworkError& e) {
    EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
  }
  EXPECT_LT(Clock::now() - start, c.within);
  if (c.silent) {
    // The shorter silent row waits 1200 ms, so four calls need no more than one every 300 ms.
    EXPECT_GE(pumps, 4) << "the pump ran while the handshake waited";
    // The host took the connection and the client's hello: nothing of an HTTP request went out in the clear.
    EXPECT_TRUE(silent.Requests().empty());
  }
  // The rows share this host, so a request let through by an earlier row would show up here as
  // well.
  EXPECT_TRUE(host_->Requests().empty()) << "nothing reached the trusted server";
}

INSTANTIATE_TEST_SUITE_P(Hosts, HttpsRefusals, ::testing::ValuesIn(kRefusals), test::CaseName<RefusalCase>);

TEST(HttpsEndpoint, TakesTheSchemeAndItsPort) {
  // With no scheme the address means plain HTTP.
  const Endpoint plain = ParseEndpoint("download.example:8080");
  EXPECT_EQ(plain.scheme, Scheme::kHttp);
  const Endpoint bare = ParseEndpoint("https://download.example");
  EXPECT_EQ(bare.scheme, Scheme::kHttps);
  EXPECT_EQ(bare.host, "download.example");
  EXPECT_EQ(bare.port, 443);
  // The scheme is matched without regard to case, and a port that is given replaces the default
  // 443.
  const Endpoint ported = ParseEndpoint("HTTPS://cdn.example:8443");
  EXPECT_EQ(ported.scheme, Scheme::kHttps);
  EXPECT_EQ(ported.host, "cdn.example");
  EXPECT_EQ(ported.port, 8443);
  for (const char* bad : {"https://", "https://:443", "https://h:0", "https://h/path", "http://h", "ftp://h",
                          "https://https://h", "https:/h", "https://u@h"})
    EXPECT_THROW(ParseEndpoint(bad), std::invalid_argument) << bad;
}

}  // namespace
}  // namespace tarsel::net
