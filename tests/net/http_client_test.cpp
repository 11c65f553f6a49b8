/*
 * Runs HttpClient against a scripted loopback host and checks what goes over the wire as well as
 * what Get returns. A RecordingHttpHost takes a list of answers, one for each request in turn, and
 * records the request bytes and the number of the connection they came on; a test then compares
 * these with the expected request and connection count. The first tests cover the request, its
 * cookies and the reuse or replacement of a kept connection, and a table pairs raw answers with a
 * body or a failure. The rest deal with failure texts, time limits, the pump and the parsing of
 * endpoints.
 */
#include "net/http_client.h"

#include <gtest/gtest.h>

#include <random>
#include <set>

#include "support/recording_http_host.h"
#include "support/body_printing.h"
#include "support/client_requests.h"

namespace tarsel::net {
namespace {

using namespace std::chrono_literals;
using test::BigBody;
using test::ExpectedRequest;
using test::kExePath;
using test::kManifestPath;
using test::RecordedRequest;
using test::RecordingHttpHost;
using test::ScriptedAnswer;

// An empty pump is accepted, so tests that do not look at pumping leave it out.
HttpClient ClientFor(const RecordingHttpHost& host, MessagePump pump = {}, HttpLimits limits = {}) {
  return HttpClient(ParseEndpoint(host.address()), std::move(pump), limits);
}

TEST(HttpClient, SendsExactlyTheFixedRequestWithThePortInHost) {
  RecordingHttpHost host({ScriptedAnswer::Ok("[version]\r\ncurrentversion=1.0.0.3\r\n")});
  auto client = ClientFor(host);
  EXPECT_EQ(client.Get(kManifestPath), "[version]\r\ncurrentversion=1.0.0.3\r\n");
  const auto requests = host.Requests();
  ASSERT_EQ(requests.size(), 1u);
  // The request is compared byte for byte, so an added, missing or reordered header fails here.
  // The host's address includes its port, which the Host header has to repeat.
  EXPECT_EQ(requests[0].bytes, ExpectedRequest(kManifestPath, host.address()));
}

TEST(HttpClient, LeavesPort80OutOfHost) {
  // A random address of the loopback block keeps port 80 free of clashes with anything else on the machine.
  std::mt19937 random(std::random_device{}());
  const std::string ip = "127." + std::to_string(1 + random() % 250) + "." + std::to_string(1 + random() % 250) + "." +
                         std::to_string(2 + random() % 250);
  RecordingHttpHost host({ScriptedAnswer::Ok("x")}, ip.c_str(), 80);
  // The suite runs as root (tools/test.sh on Debian): port 80 is there to take, and a rig that cannot is a failure,
  // not a pass.
  ASSERT_TRUE(host.listening()) << "cannot listen on " << ip << ":80";
  // The endpoint is given without a port and so falls back to 80; the Host header expected below
  // is the bare address.
  HttpClient client(ParseEndpoint(ip), {});
  EXPECT_EQ(client.Get("/a.ini"), "x");
  ASSERT_EQ(host.Requests().size(), 1u);
  EXPECT_EQ(host.Requests()[0].bytes, ExpectedRequest("/a.ini", ip));
}

// Of the five cookies, only sid and lang come back with the second request: elsewhere has a path
// that does not match, foreign names another domain, and gone expires at once through its Max-Age
// of 0. The third request lies outside the paths of both and carries no cookie.
TEST(HttpClient, SendsCookiesBackOnlyOnTheSecondFetchAndOnlyWhenTheyMatch) {
  RecordingHttpHost host({ScriptedAnswer::Ok("manifest",
                                             "Set-Cookie: sid=abc123; Path=/velmora\r\n"
                                             "Set-Cookie: lang=zh\r\n"
                                             "Set-Cookie: elsewhere=1; Path=/other\r\n"
                                             "Set-Cookie: foreign=1; Domain=other.example\r\n"
                                             "Set-Cookie: gone=1; Max-Age=0\r\n"),
                          ScriptedAnswer::Ok("exe"), ScriptedAnswer::Ok("other")});
  auto client = ClientFor(host);
  EXPECT_EQ(client.Get(kManifestPath), "manifest");
  EXPECT_EQ(client.Get(kExePath), "exe");
  EXPECT_EQ(client.Get("/unrelated/file"), "other");
  const auto requests = host.Requests();
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(requests[0].bytes, ExpectedRequest(kManifestPath, host.address()));
  // The cookie lang was set after sid but goes first: without a Path it takes the directory of the
  // manifest as its default, and cookies with longer paths are sent ahead of those with shorter
  // ones.
  EXPECT_EQ(requests[1].bytes, ExpectedRequest(kExePath, host.address(), "lang=zh; sid=abc123"));
  EXPECT_EQ(requests[2].bytes, ExpectedRequest("/unrelated/file", host.address()));
}

TEST(HttpClient, KeepsCookiesFromAFailedResponseToo) {
  RecordingHttpHost host({ScriptedAnswer::Raw("HTTP/1.1 404 Not Found\r\nSet-Cookie: a=1; Path=/\r\n"
                                              "Content-Length: 0\r\n\r\n"),
                          ScriptedAnswer::Ok("ok")});
  auto client = ClientFor(host);
  // Get throws on the 404, but the cookie in its head must be stored before that, as the next
  // request shows.
  EXPECT_THROW(client.Get("/x"), NetworkError);
  EXPECT_EQ(client.Get("/y"), "ok");
  EXPECT_EQ(host.Requests().at(1).bytes, ExpectedRequest("/y", host.address(), "a=1"));
}

TEST(HttpClient, ReusesTheConnectionForTheSecondFetch) {
  RecordingHttpHost host({ScriptedAnswer::Ok("one"), ScriptedAnswer::Ok("two")});
  auto client = ClientFor(host);
  EXPECT_EQ(client.Get(kManifestPath), "one");
  EXPECT_EQ(client.Get(kExePath), "two");
  // Both bodies would also arrive over two connections, so the reuse shows only in the host's
  // count and in the connection numbers, which start at 1.
  EXPECT_EQ(host.Connections(), 1);
  const auto requests = host.Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].connection, 1);
  EXPECT_EQ(requests[1].connection, 1);
}

// The client has to read through the final zero chunk and the blank line after it. Bytes left
// unread there would stand in front of the second response on the same connection.
TEST(HttpClient, ReusesAfterAChunkedBody) {
  RecordingHttpHost host(
      {ScriptedAnswer::Raw("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3\r\none\r\n0\r\n\r\n"),
       ScriptedAnswer::Ok("two")});
  auto client = ClientFor(host);
  EXPECT_EQ(client.Get("/1"), "one");
  EXPECT_EQ(client.Get("/2"), "two");
  EXPECT_EQ(host.Connections(), 1);
}

struct NoReuseCase {
  const char* name;
  std::string first_answer;
};

class ConnectionNotReused : public ::testing::TestWithParam<NoReuseCase> {};

// Each first answer tells the client in its own way that the connection ends with it, so the
// second Get must open a new one.
TEST_P(ConnectionNotReused, WhenTheHostSaysItWillClose) {
  auto first = ScriptedAnswer::Raw(GetParam().first_answer);
  // The host really closes as announced. The answer without a length depends on it, as the close
  // is the only mark of its body's end.
  first.close_after = true;
  RecordingHttpHost host({first, ScriptedAnswer::Ok("two")});
  auto client = ClientFor(host);
  EXPECT_EQ(client.Get("/1"), "one");
  EXPECT_EQ(client.Get("/2"), "two");
  EXPECT_EQ(host.Connections(), 2);
  const auto requests = host.Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[1].connection, 2);
}

// The three signs are an explicit Connection: close, HTTP/1.0, where connections do not persist by
// default, and a body with neither a length nor chunks.
INSTANTIATE_TEST_SUITE_P(
    Answers, ConnectionNotReused,
    ::testing::Values(NoReuseCase{"ConnectionClose",
                                  "HTTP/1.1 200 OK\r\nConnection: close\r\nContent-Length: 3\r\n\r\none"},
                      NoReuseCase{"Http10", "HTTP/1.0 200 OK\r\nContent-Length: 3\r\n\r\none"},
                      NoReuseCase{"BodyUntilClose", "HTTP/1.1 200 OK\r\n\r\none"}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

struct DroppedCase {
  const char* name;
  // True for a connection reset, false for an orderly close.
  bool reset;
};

class KeptConnectionDropped : public ::testing::TestWithParam<DroppedCase> {};

TEST_P(KeptConnectionDropped, IsReplacedOnce) {
  auto first = ScriptedAnswer::Ok("one");  // says nothing of closing...
  first.close_after = !GetParam().reset;   // ...and then the host drops the connection anyway
  first.reset_after = GetParam().reset;
  RecordingHttpHost host({first, ScriptedAnswer::Ok("two")});
  auto client = ClientFor(host);
  EXPECT_EQ(client.Get("/1"), "one");
  // Without this wait the second request could go out before the host has dropped the connection,
  // and the test would cover a different case from run to run.
  ASSERT_TRUE(host.WaitForClosedConnections(1, 5s));
  EXPECT_EQ(client.Get("/2"), "two");
  EXPECT_EQ(host.Connections(), 2);
  const auto requests = host.Requests();
  // Two recorded requests for two fetches: nothing was sent to the host a second time.
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[1].connection, 2);
  EXPECT_EQ(requests[1].bytes, ExpectedRequest("/2", host.address()));
}

INSTANTIATE_TEST_SUITE_P(Ways, KeptConnectionDropped,
                         ::testing::Values(DroppedCase{"Closed", false}, DroppedCase{"Reset", true}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

ScriptedAnswer Unanswered() {  // the host takes the request and closes the connection without a byte
  auto answer = ScriptedAnswer::Raw("");
  answer.close_after = true;
  return answer;
}

// Here the connection still looks alive when the second request is sent; the host reads it and
// closes without a byte. The client then opens a new connection and repeats the request, so two
// fetches leave three recorded requests.
TEST(HttpClient, ReconnectsOnceWhenTheKeptConnectionClosesOnTheRequest) {
  RecordingHttpHost host({ScriptedAnswer::Ok("one"), Unanswered(), ScriptedAnswer::Ok("two")});
  auto client = ClientFor(host);
  EXPECT_EQ(client.Get("/1"), "one");
  EXPECT_EQ(client.Get("/2"), "two");
  EXPECT_EQ(host.Connections(), 2);
  const auto requests = host.Requests();
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(requests[1].connection, 1);
  EXPECT_EQ(requests[2].connection, 2);
  EXPECT_EQ(requests[1].bytes, requests[2].bytes);  // the same request, sent again
}

// The request for /2 goes out on the kept connection 1 and again on the fresh connection 2. Both
// close unanswered, and the second close is final, so the last answer is not asked for.
TEST(HttpClient, ReconnectsOnlyOnce) {
  RecordingHttpHost host({ScriptedAnswer::Ok("one"), Unanswered(), Unanswered(), ScriptedAnswer::Ok("never fetched")});
  auto client = ClientFor(host);
  EXPECT_EQ(client.Get("/1"), "one");
  EXPECT_THROW(client.Get("/2"), NetworkError);
  EXPECT_EQ(host.Connections(), 2);
}

TEST(HttpClient, DropsAKeptConnectionThatSaidSomethingUnasked) {
  const auto ok = ScriptedAnswer::Ok("one");
  // The first response, then, while the connection idles, a timeout notice and the end of the connection.
  auto answer = ScriptedAnswer::Raw(ok.bytes + "HTTP/1.1 408 Request Timeout\r\nConnection: close\r\n\r\n");
  // The first piece is exactly the first response, and the 408 follows 30 ms later. The first Get
  // can thus finish before the notice arrives on the idle connection.
  answer.piece_bytes = ok.bytes.size();
  answer.piece_delay = 30ms;
  answer.close_after = true;
  RecordingHttpHost host({answer, ScriptedAnswer::Ok("two")});
  auto client = ClientFor(host);
  EXPECT_EQ(client.Get("/1"), "one");
  // Waits until the host has sent the notice and closed. If the client then reused the connection,
  // it would take the 408 for the answer to /2.
  ASSERT_TRUE(host.WaitForClosedConnections(1, 5s));
  EXPECT_EQ(client.Get("/2"), "two");
  EXPECT_EQ(host.Connections(), 2);
}

// The repeat is meant for kept connections only. On a fresh one an unanswered request fails at
// once, which leaves one connection and the second answer unused.
TEST(HttpClient, AFreshConnectionClosedUnansweredIsAFailure) {
  RecordingHttpHost host({Unanswered(), ScriptedAnswer::Ok("never fetched")});
  auto client = ClientFor(host);
  EXPECT_THROW(client.Get("/1"), NetworkError);
  EXPECT_EQ(host.Connections(), 1);
}

TEST(HttpClient, WorksAgainAfterAFailure) {
  RecordingHttpHost host(
      {ScriptedAnswer::Raw("HTTP/1.1 500 Oops\r\nContent-Length: 0\r\n\r\n"), ScriptedAnswer::Ok("ok")});
  auto client = ClientFor(host);
  EXPECT_THROW(client.Get("/1"), NetworkError);
  EXPECT_EQ(client.Get("/2"), "ok");
  EXPECT_EQ(host.Connections(), 2);  // a failed response never leaves its connection for the next fetch
}

// One answer, and either the body it must give or a failure.
struct ResponseCase {
  const char* name;
  std::string answer;
  bool succeeds;
  std::string body = "";
  // Set where the end of the connection is the end of the body, or where it cuts the answer short.
  bool close_after = false;
  // Cases that do not name a cap run with the client's default one.
  uint64_t max_body_bytes = HttpLimits{}.max_body_bytes;
};

// Chunked("hello world", 4) gives chunks of 4, 4 and 3 bytes: hell, "o wo" and rld, then the zero
// chunk. An empty body gives the zero chunk alone. The chunk size must not be 0, or the loop would
// never advance.
std::string Chunked(const std::string& body, size_t chunk) {
  std::string framed;
  char size[32];
  for (size_t i = 0; i < body.size(); i += chunk) {
    const size_t n = std::min(chunk, body.size() - i);
    std::snprintf(size, sizeof size, "%zx\r\n", n);
    framed += size + body.substr(i, n) + "\r\n";
  }
  return framed + "0\r\n\r\n";
}

// Each filler line is 212 bytes, so 314 of them carry the head past 65 KiB. The status, the length
// and the body are in order, which leaves the size of the head as the reason to fail.
std::string HeaderBomb() {
  std::string head = "HTTP/1.1 200 OK\r\n";
  while (head.size() < 65 * 1024) head += "X-Filler: " + std::string(200, 'b') + "\r\n";
  return head + "Content-Length: 1\r\n\r\nx";
}

// Some pairs mark a boundary. A Location header is accepted on a 201 but fails a 200. A 100 is
// skipped in favour of the response after it, while a 101 is a failure. A 204 is complete without
// a length or a close. The truncated answers close early, so the client sees the end of the
// connection in the middle of a head, a counted body or a chunk. The cap cases send 2000 bytes
// against a limit of 1000, once for each way of marking the body's end.
const ResponseCase kResponses[] = {
    {"OkByLength", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello", true, "hello"},
    {"OkByChunks", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n" + Chunked("hello world", 4), true,
     "hello world"},
    {"OkUntilClose", "HTTP/1.1 200 OK\r\n\r\nuntil the end", true, "until the end", true},
    {"BigByLength", "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(BigBody().size()) + "\r\n\r\n" + BigBody(),
     true, BigBody()},
    {"BigByChunks", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n" + Chunked(BigBody(), 70000), true,
     BigBody()},
    {"NoContent", "HTTP/1.1 204 No Content\r\n\r\n", true, ""},
    {"ContinueThenOk", "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok", true, "ok"},
    {"CreatedWithoutLocation", "HTTP/1.1 201 Created\r\nContent-Length: 1\r\n\r\nc", true, "c"},
    {"CreatedWithLocation", "HTTP/1.1 201 Created\r\nLocation: /new\r\nContent-Length: 1\r\n\r\nc", true, "c"},
    {"SwitchingProtocols", "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\n\r\n", false},
    {"MovedPermanently", "HTTP/1.1 301 Moved Permanently\r\nLocation: http://elsewhere/\r\nContent-Length: 0\r\n\r\n",
     false},
    {"Found", "HTTP/1.1 302 Found\r\nLocation: /x\r\nContent-Length: 0\r\n\r\n", false},
    {"OkWithLocation", "HTTP/1.1 200 OK\r\nLocation: /x\r\nContent-Length: 2\r\n\r\nok", false},
    {"NotModified", "HTTP/1.1 304 Not Modified\r\n\r\n", false},
    {"NotFound", "HTTP/1.1 404 Not Found\r\nContent-Length: 9\r\n\r\nnot found", false},
    {"ServerError", "HTTP/1.1 500 Internal Server Error\r\nContent-Length: 0\r\n\r\n", false},
    {"Unauthorized", "HTTP/1.1 401 Unauthorized\r\nWWW-Authenticate: Basic\r\nContent-Length: 0\r\n\r\n", false},
    {"BadChunkSize", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nxyz\r\nhello\r\n0\r\n\r\n", false},
    {"ChunkSizeTooSmall", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nhello\r\n0\r\n\r\n", false},
    {"LengthAndChunked",
     "HTTP/1.1 200 OK\r\nContent-Length: 5\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n0\r\n\r\n", false},
    {"TruncatedByLength", "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nonly this", false, "", true},
    {"TruncatedByChunks", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n5\r\nwor", false, "",
     true},
    {"TruncatedHead", "HTTP/1.1 200 OK\r\nContent-Le", false, "", true},
    {"HeaderBomb", HeaderBomb(), false},
    {"OverCapByLength", "HTTP/1.1 200 OK\r\nContent-Length: 2000\r\n\r\n" + std::string(2000, 'x'), false, "", false,
     1000},
    {"OverCapByChunks", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n" + Chunked(std::string(2000, 'x'), 300),
     false, "", false, 1000},
    {"OverCapUntilClose", "HTTP/1.1 200 OK\r\n\r\n" + std::string(2000, 'x'), false, "", true, 1000},
    {"NotHttp", "<html>hello</html>", false, "", true},
};

class ResponseTable : public ::testing::TestWithParam<ResponseCase> {};

TEST_P(ResponseTable, GivesTheWholeBodyOrFails) {
  const auto& c = GetParam();
  auto answer = ScriptedAnswer::Raw(c.answer);
  answer.close_after = c.close_after;
  RecordingHttpHost host({answer});
  HttpLimits limits;
  limits.max_body_bytes = c.max_body_bytes;
  auto client = ClientFor(host, {}, limits);
  if (c.succeeds) {
    http::BodyBuffer body;
    // The ASSERT form ends the test on a throw, so the comparisons below do not run on a body that
    // was never received.
    ASSERT_NO_THROW(body = client.Get("/file"));
    EXPECT_EQ(body.size(), c.body.size());
    // EXPECT_TRUE on the comparison reports only that the bodies differ, while EXPECT_EQ would
    // print both, and some of them are big.
    EXPECT_TRUE(body == c.body);
  } else {
    // The type matters: an exception other than a NetworkError fails the case too.
    EXPECT_THROW(client.Get("/file"), NetworkError);
  }
}

INSTANTIATE_TEST_SUITE_P(Answers, ResponseTable, ::testing::ValuesIn(kResponses),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

// Redirects are not followed; the error's text has to carry the number 302, so that a reader can
// tell this from a broken connection.
TEST(HttpClient, StatusFailuresNameTheStatus) {
  RecordingHttpHost host({ScriptedAnswer::Raw("HTTP/1.1 302 Found\r\nLocation: /x\r\nContent-Length: 0\r\n\r\n")});
  auto client = ClientFor(host);
  try {
    client.Get("/file");
    FAIL() << "no failure";
  } catch (const NetworkError& e) {
    EXPECT_NE(std::string(e.what()).find("302"), std::string::npos) << e.what();
  }
}

TEST(HttpClient, RefusedConnectionFails) {
  // Nothing listens on the port, so the attempt is refused, and the error must name the address
  // that was tried.
  HttpClient client(ParseEndpoint("127.0.0.1:" + std::to_string(test::UnusedLoopbackPort())), {});
  try {
    client.Get("/file");
    FAIL() << "no failure";
  } catch (const NetworkError& e) {
    EXPECT_NE(std::string(e.what()).find("127.0.0.1"), std::string::npos) << e.what();
  }
}

TEST(HttpClient, UnresolvableNameFails) {
  // The top-level domain .invalid is reserved and has no hosts, so the lookup fails on any
  // properly working resolver.
  HttpClient client(ParseEndpoint("no-such-host.invalid"), {});
  try {
    client.Get("/file");
    FAIL() << "no failure";
  } catch (const NetworkError& e) {
    EXPECT_NE(std::string(e.what()).find("no-such-host.invalid"), std::string::npos) << e.what();
  }
}

TEST(HttpClient, SilentHostFailsAfterTheIdleLimitWhilePumping) {
  RecordingHttpHost host({ScriptedAnswer::Silent()});
  HttpLimits limits;
  limits.idle_timeout = 300ms;
  // 300 ms in slices of 50 ms make about six waits; the check for 3 pumps leaves room for a slow
  // machine.
  limits.read_wait_slice = 50ms;
  int pumps = 0;
  auto client = ClientFor(
      host,
      [&] {
        ++pumps;
        return true;
      },
      limits);
  EXPECT_THROW(client.Get("/file"), NetworkError);
  EXPECT_GE(pumps, 3);  // 300 ms of silence in waits of at most 50 ms, a pump after each
}

TEST(HttpClient, HostThatStopsMidBodyFailsAfterTheIdleLimit) {
  // Ten bytes are announced and four are sent. The client must neither return those four as the
  // body nor wait for the other six without end.
  auto answer = ScriptedAnswer::Raw("HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nhalf");
  RecordingHttpHost host({answer});  // the connection stays open, the rest never comes
  HttpLimits limits;
  limits.idle_timeout = 300ms;
  auto client = ClientFor(host, {}, limits);
  EXPECT_THROW(client.Get("/file"), NetworkError);
}

TEST(HttpClient, UnansweredConnectAttemptGivesUpAtTheLimitWhilePumping) {
  test::StalledListener stalled;
  HttpLimits limits;
  // 700 ms in slices of at most 125 ms take at least six waits, so the 4 pumps asked for below
  // leave some slack.
  limits.connect_timeout = 700ms;
  int pumps = 0;
  HttpClient client(
      ParseEndpoint(stalled.address()),
      [&] {
        ++pumps;
        return true;
      },
      limits);
  try {
    client.Get("/file");
    FAIL() << "no failure";
  } catch (const NetworkError& e) {
    // The text names the limit that ran out, here the connect limit set above.
    EXPECT_NE(std::string(e.what()).find("700 ms"), std::string::npos) << e.what();
  }
  EXPECT_GE(pumps, 4);  // slices of at most 125 ms
}

TEST(HttpClient, PumpsWhileASlowBodyDribblesIn) {
  const std::string body = "0123456789abcdefghij";
  auto answer = ScriptedAnswer::Raw("HTTP/1.1 200 OK\r\nContent-Length: 20\r\n\r\n" + body);
  // The head of 39 bytes and the body of 20 go out as 15 pieces 30 ms apart, so the transfer takes
  // roughly 400 ms.
  answer.piece_bytes = 4;
  answer.piece_delay = 30ms;
  RecordingHttpHost host({answer});
  std::set<int> progress_seen_by_pump;
  auto client = ClientFor(host, [&] {
    // The set keeps each count of pieces once, so many pumps during a single pause add only one
    // entry.
    progress_seen_by_pump.insert(host.PiecesSent());
    return true;
  });
  EXPECT_EQ(client.Get("/file"), body);
  // The pump ran at many points of the transfer, not only before or after it.
  EXPECT_GE(progress_seen_by_pump.size(), 5u);
}

TEST(HttpClient, RefusesToBeReenteredFromThePump) {
  RecordingHttpHost host({[] {
                            auto slow = ScriptedAnswer::Ok("slow");
                            // The small pieces with pauses keep the first Get waiting, which gives
                            // the pump a chance to run while that Get is under way.
                            slow.piece_bytes = 8;
                            slow.piece_delay = 20ms;
                            return slow;
                          }(),
                          ScriptedAnswer::Ok("never")});
  // The pump needs a pointer to the client that owns it, so self is filled in after construction
  // and before the first Get, the call that runs the pump.
  HttpClient* self = nullptr;
  bool refused = false;
  HttpClient client(ParseEndpoint(host.address()), [&] {
    try {
      self->Get("/again");
    } catch (const std::logic_error&) {
      refused = true;
    }
    return true;
  });
  self = &client;
  EXPECT_EQ(client.Get("/file"), "slow");
  EXPECT_TRUE(refused);
}

TEST(ParseEndpoint, TakesHostAndOptionalPort) {
  EXPECT_EQ(ParseEndpoint("download.example").host, "download.example");
  // Without a port in the text the endpoint gets port 80.
  EXPECT_EQ(ParseEndpoint("download.example").port, 80);
  EXPECT_EQ(ParseEndpoint("127.0.0.1:8080").host, "127.0.0.1");
  EXPECT_EQ(ParseEndpoint("127.0.0.1:8080").port, 8080);
  EXPECT_EQ(ParseEndpoint("h:65535").port, 65535);
  // Among these are an empty host, an empty port, ports just outside 1 to 65535, a port with a
  // letter in it, a second colon, and spaces, slashes or line breaks in the host, which would
  // otherwise end up in the Host header. An IPv6 address in brackets is refused as well.
  for (const char* bad :
       {"", ":80", "h:", "h:0", "h:65536", "h:-1", "h:8o", "h:80:80", "h h", "h/x", "h\r\n", "h:123456", "[::1]:80"})
    EXPECT_THROW(ParseEndpoint(bad), std::invalid_argument) << bad;
}

}  // namespace
}  // namespace tarsel::net
