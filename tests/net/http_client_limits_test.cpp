// The client's waits under hosts that misbehave in time: urgent data that makes a socket look ready,
// a quit request while a transfer waits, and limits on the whole transfer, its speed and its size.
#include <gtest/gtest.h>

#include <optional>
#include <thread>

#include "net/http_client.h"
#include "support/process_cpu_time.h"
#include "support/recording_http_host.h"
#include "support/body_printing.h"

namespace tarsel::net {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using test::RecordingHttpHost;
using test::ScriptedAnswer;

std::string Filler(size_t size) {
  std::string body(size, '\0');
  for (size_t i = 0; i < size; ++i) body[i] = static_cast<char>('a' + i % 26);
  return body;
}

std::string HeadFor(const std::string& body) {
  return "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n";
}

TEST(HttpClientUrgentData, NeitherSpinsNorStopsServingTheWindows) {
  const std::string body = Filler(40000);
  const std::string head = HeadFor(body);
  auto answer = ScriptedAnswer::Raw(head + body);
  // Urgent bytes before the body and in its middle, each followed by a pause with nothing else to read.
  answer.urgent_at = {head.size(), head.size() + body.size() / 2};
  answer.piece_delay = 500ms;
  RecordingHttpHost host({answer});
  int pumps = 0;
  HttpClient client(ParseEndpoint(host.address()), [&] { return ++pumps > 0; });

  const auto cpu_before = test::ProcessCpuTime();
  const auto start = Clock::now();
  std::optional<http::BodyBuffer> received;
  try {
    received = client.Get("/file");
  } catch (const NetworkError& e) {
    ADD_FAILURE() << "a transfer with urgent data may fail, but only by its limits: " << e.what();
  }
  const auto wall = Clock::now() - start;
  const auto cpu = test::ProcessCpuTime() - cpu_before;

  ASSERT_GE(wall, 1s);  // the host's pauses
  if (received) {
    EXPECT_TRUE(*received == body) << "body of " << received->size() << " bytes differs";
  }
  EXPECT_LT(cpu, wall / 2) << "cpu " << cpu.count() << " us over " << (wall / 1us) << " us";
  EXPECT_GE(pumps, 4);  // at least one per 250 ms wait
}

// Which part of the transfer the host holds back when the pump reports the quit request.
struct AbandonCase {
  const char* name;
  enum class Host { kStalledConnect, kSilent, kHalfBody } host;
};

class HttpClientAbandoned : public ::testing::TestWithParam<AbandonCase> {};

TEST_P(HttpClientAbandoned, EndsPromptlyWhenThePumpSeesAQuit) {
  const std::string body = Filler(5000);
  std::optional<test::StalledListener> stalled;
  std::optional<RecordingHttpHost> host;
  std::string address;
  switch (GetParam().host) {
    case AbandonCase::Host::kStalledConnect:
      address = stalled.emplace().address();
      break;
    case AbandonCase::Host::kSilent:
      address = host.emplace(std::vector{ScriptedAnswer::Silent(), ScriptedAnswer::Ok("again")}).address();
      break;
    case AbandonCase::Host::kHalfBody:
      // The head and half the body, then the connection stays open and nothing more comes.
      address = host.emplace(std::vector{ScriptedAnswer::Raw(HeadFor(body) + body.substr(0, 2500)),
                                         ScriptedAnswer::Ok("again")})
                    .address();
      break;
  }
  const auto start = Clock::now();
  bool quitting = true;  // the quit request comes 300 ms into the first Get only
  std::optional<Clock::time_point> quit_seen;
  int pumps_after_quit = 0;
  HttpClient client(ParseEndpoint(address), [&] {
    if (quit_seen) ++pumps_after_quit;
    if (!quit_seen && Clock::now() - start >= 300ms) quit_seen = Clock::now();
    return !(quitting && quit_seen);
  });
  EXPECT_THROW(client.Get("/velmora/kfd_brevik/brevik.exe"), TransferAbandoned);
  ASSERT_TRUE(quit_seen);
  EXPECT_LT(Clock::now() - *quit_seen, 500ms);
  EXPECT_EQ(pumps_after_quit, 0);
  if (host) {
    // A transfer abandoned mid-way leaves no connection behind: the next Get opens a fresh one.
    quitting = false;
    EXPECT_EQ(client.Get("/again"), "again");
    EXPECT_EQ(host->Connections(), 2);
  }
}

INSTANTIATE_TEST_SUITE_P(Phases, HttpClientAbandoned,
                         ::testing::Values(AbandonCase{"WhileConnecting", AbandonCase::Host::kStalledConnect},
                                           AbandonCase{"WhileWaitingForTheHead", AbandonCase::Host::kSilent},
                                           AbandonCase{"InTheMiddleOfTheBody", AbandonCase::Host::kHalfBody}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(HttpClientAbandoned, IsNoNetworkError) {
  static_assert(!std::is_base_of_v<NetworkError, TransferAbandoned>);
  static_assert(std::is_base_of_v<std::exception, TransferAbandoned>);
}

// A host that is too slow, too long or too large for the limits, and what the failure must name.
struct LimitCase {
  const char* name;
  ScriptedAnswer answer;
  HttpLimits limits;
  const char* message;                  // a part of the NetworkError's text
  std::chrono::milliseconds fails_by;   // well before the host would have sent everything
};

ScriptedAnswer Dribbled(std::string bytes, size_t piece, std::chrono::milliseconds delay) {
  auto answer = ScriptedAnswer::Raw(std::move(bytes));
  answer.piece_bytes = piece;
  answer.piece_delay = delay;
  return answer;
}

// All but the last `trickled` bytes at once, then those one by one every 200 ms.
ScriptedAnswer FastThenTrickling(std::string bytes, size_t trickled) {
  auto answer = Dribbled(std::move(bytes), 1, 200ms);
  answer.burst_bytes = answer.bytes.size() - trickled;
  return answer;
}

std::string ChunkedHead() { return "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"; }

std::string Chunks(size_t count, size_t size) {
  std::string framed;
  char line[32];
  for (size_t i = 0; i < count; ++i) {
    std::snprintf(line, sizeof line, "%zx\r\n", size);
    framed += line + Filler(size) + "\r\n";
  }
  return framed + "0\r\n\r\n";
}

HttpLimits LowSpeed(uint64_t bytes, std::chrono::milliseconds period) {
  HttpLimits limits;
  limits.low_speed_bytes = bytes;
  limits.low_speed_period = period;
  return limits;
}

HttpLimits Total(std::chrono::milliseconds total) {
  HttpLimits limits;
  limits.transfer_timeout = total;
  return limits;
}

HttpLimits Cap(uint64_t bytes) {
  HttpLimits limits;
  limits.max_body_bytes = bytes;
  return limits;
}

const LimitCase kLimitCases[] = {
    // One byte every 200 ms against 100 bytes a second; the idle limit (60 s) never comes into play.
    {"TricklingHostIsTooSlow", Dribbled(HeadFor(Filler(1000)) + Filler(1000), 1, 200ms), LowSpeed(100, 1s),
     "too slow", 5s},
    {"SlowHeadIsTooSlow", Dribbled(HeadFor("x") + "x", 1, 300ms), LowSpeed(100, 1s), "too slow", 5s},
    // Ten times the speed in the first period, then a byte every 200 ms: the second period counts afresh. (Were
    // the first period's bytes carried on, the trickle would pass and end after 4 s.)
    {"FastFirstPeriodThenTrickling", FastThenTrickling(HeadFor(Filler(10020)) + Filler(10020), 20),
     LowSpeed(1000, 1s), "too slow", 5s},
    // 20 bytes every 50 ms: fast enough for any speed limit, but 100 s in all against 1 s.
    {"SteadyHostPastTheTotalLimit", Dribbled(HeadFor(Filler(40000)) + Filler(40000), 20, 50ms), Total(1s),
     "within its limit of 1000 ms", 5s},
    {"SilentHostPastTheTotalLimit", ScriptedAnswer::Silent(), Total(800ms), "within its limit of 800 ms", 5s},
    // A length no memory could hold is refused from the head alone, before any of it is reserved.
    {"HugeContentLength", ScriptedAnswer::Raw("HTTP/1.1 200 OK\r\nContent-Length: 999999999999\r\n\r\nabc"),
     Cap(1 << 20), "larger than the limit", 5s},
    {"ContentLengthOverTheCap", Dribbled(HeadFor(Filler(1000)) + Filler(1000), 100, 100ms), Cap(999),
     "larger than the limit", 500ms},
    // 2 KiB every 20 ms up to 4 MiB (40 s): the cap of 64 KiB is passed within a second.
    {"ChunkedBodyOverTheCap", Dribbled(ChunkedHead() + Chunks(2048, 2048), 2100, 20ms), Cap(64 * 1024),
     "larger than the limit", 5s},
    {"CloseDelimitedBodyOverTheCap", Dribbled("HTTP/1.1 200 OK\r\n\r\n" + Filler(4 << 20), 2048, 20ms),
     Cap(64 * 1024), "larger than the limit", 5s},
};

class HttpClientLimits : public ::testing::TestWithParam<LimitCase> {};

TEST_P(HttpClientLimits, FailInTimeNamingTheLimit) {
  const LimitCase& c = GetParam();
  RecordingHttpHost host({c.answer});
  HttpClient client(ParseEndpoint(host.address()), {}, c.limits);
  const auto start = Clock::now();
  try {
    client.Get("/file");
    FAIL() << "no failure";
  } catch (const NetworkError& e) {
    EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
  }
  EXPECT_LT(Clock::now() - start, c.fails_by);
}

INSTANTIATE_TEST_SUITE_P(Hosts, HttpClientLimits, ::testing::ValuesIn(kLimitCases),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(HttpClientLimits, TheWholeTransferLimitCoversConnecting) {
  test::StalledListener stalled;  // the connection attempt goes unanswered; its own limit is 120 s
  HttpClient client(ParseEndpoint(stalled.address()), {}, Total(600ms));
  const auto start = Clock::now();
  try {
    client.Get("/file");
    FAIL() << "no failure";
  } catch (const NetworkError& e) {
    EXPECT_NE(std::string(e.what()).find("within its limit of 600 ms"), std::string::npos) << e.what();
  }
  EXPECT_LT(Clock::now() - start, 5s);
}

TEST(HttpClientLimits, TimeInsideThePumpIsNoSilenceOfTheHost) {
  // The host answers 2 s after the request; the idle limit is 1 s, but the pump held the thread (a modal
  // box, say) from about 0.25 s to 1.75 s: of the host's silence only 0.5 s were seen, and it succeeds.
  auto answer = ScriptedAnswer::Ok("late but in time");
  answer.piece_delay = 2s;
  RecordingHttpHost host({answer});
  HttpLimits limits;
  limits.idle_timeout = 1s;
  bool box_shown = false;
  HttpClient client(
      ParseEndpoint(host.address()),
      [&] {
        if (!box_shown) std::this_thread::sleep_for(1500ms);
        box_shown = true;
        return true;
      },
      limits);
  EXPECT_EQ(client.Get("/file"), "late but in time");
  EXPECT_TRUE(box_shown);
}

TEST(HttpClientLimits, TimeInsideThePumpCountsForNoLowSpeedPeriod) {
  // 5000 bytes a second against 1000 a second, but the host starts only after 1.6 s; the pump held the thread
  // (a modal box, say) for 1.5 s of that, longer than a period: the first period is judged on the time the socket
  // was being read, and the transfer succeeds.
  const std::string body = Filler(10000);
  ScriptedAnswer answer = Dribbled(HeadFor(body) + body, 500, 100ms);
  answer.first_delay = 1600ms;
  RecordingHttpHost host({answer});
  bool box_shown = false;
  HttpClient client(
      ParseEndpoint(host.address()),
      [&] {
        if (!box_shown) std::this_thread::sleep_for(1500ms);
        box_shown = true;
        return true;
      },
      LowSpeed(1000, 1s));
  try {
    EXPECT_TRUE(client.Get("/file") == body);
  } catch (const NetworkError& e) {
    ADD_FAILURE() << e.what();
  }
  EXPECT_TRUE(box_shown);
}

TEST(HttpClientLimits, AFastTransferPassesEveryLimit) {
  const std::string body = Filler(3 << 20);
  RecordingHttpHost host({ScriptedAnswer::Ok(body)});
  HttpLimits limits = LowSpeed(100'000, 300ms);
  limits.transfer_timeout = 30s;
  limits.max_body_bytes = body.size();
  HttpClient client(ParseEndpoint(host.address()), {}, limits);
  EXPECT_TRUE(client.Get("/file") == body);
}

}  // namespace
}  // namespace tarsel::net
