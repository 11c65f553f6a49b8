// The connection race with real loopback sockets: addresses that drop every attempt (a full accept queue, as a
// firewall or a dead server), refuse it, or answer, in the orders a resolver gives them.
#include "net/connect_race.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "net/network_error.h"
#include "support/loopback_socket.h"
#include "support/open_handles.h"
#include "support/recording_http_host.h"

namespace tarsel::net {
namespace {

using Clock = TransferWatch::Clock;
using namespace std::chrono_literals;
using test::LoopbackSocket;
using test::StalledListener;

// The callers here pass literal IP addresses, so the first result is the one meant; at(0) throws
// on an empty list instead of reading past it.
SocketAddress AddressOf(const char* ip, uint16_t port) { return ResolveHost(ip, port).at(0); }

// The default attempt delay of 250 ms is also the lower bound the first test checks, so the two
// have to change together.
HttpLimits Limits(std::chrono::milliseconds connect_timeout, std::chrono::milliseconds attempt_delay = 250ms) {
  HttpLimits limits;
  limits.connect_timeout = connect_timeout;
  limits.attempt_delay = attempt_delay;
  return limits;
}

// A race with its own watch and a pump that counts its calls.
struct Race {
  // Members are initialised in the order of their declaration, so limits and pump stand ahead of
  // watch, which is built from them.
  HttpLimits limits;
  int pumped = 0;
  // The lambda holds the address of this Race, so a copied or moved Race would go on counting in
  // the old object.
  MessagePump pump = [this] {
    ++pumped;
    return true;
  };
  TransferWatch watch{limits, pump};

  explicit Race(HttpLimits l) : limits(l) {}
  TcpSocket Run(const std::vector<SocketAddress>& addresses) {
    // The deadline is counted from this call, not from the construction of the Race.
    return RaceConnect("race.test", addresses, Clock::now() + limits.connect_timeout, limits, watch);
  }
};

// True when `listener` has a connection to take, within a moment.
bool Reached(const LoopbackSocket& listener) { return listener.WaitReadable(5s) && listener.Accept(); }

// The first attempt hangs, so the second starts 250 ms later and wins. Trying the addresses
// strictly one after the other would use up the 60 s on the dead one.
TEST(ConnectRace, ADeadIpv6AddressCostsOneAttemptDelayNotTheLimit) {
  const StalledListener dead("::1");
  const LoopbackSocket live = LoopbackSocket::Listen(8, "127.0.0.1");
  ASSERT_TRUE(live);
  Race race(Limits(60s));
  const auto start = Clock::now();
  const TcpSocket socket = race.Run({AddressOf("::1", dead.port()), AddressOf("127.0.0.1", live.LocalPort())});
  const auto took = Clock::now() - start;
  EXPECT_TRUE(socket);
  // A valid socket alone does not tell which address won; a connection waiting at the live
  // listener does.
  EXPECT_TRUE(Reached(live));
  EXPECT_GE(took, 250ms) << "the second address waits for the attempt delay";
  EXPECT_LT(took, 10s) << "far below the 60 s limit the dead address would have taken";
  EXPECT_GT(race.pumped, 0) << "the windows are served while the first attempt hangs";
}

TEST(ConnectRace, ALiveFirstAddressIsTakenAtOnce) {
  const LoopbackSocket live = LoopbackSocket::Listen(8, "::1");
  ASSERT_TRUE(live);
  const StalledListener dead("127.0.0.1");
  // The attempt delay of 30 s lies above the 10 s bound below, so a race that waited for the
  // second attempt's start before taking the first would fail here.
  Race race(Limits(60s, 30s));
  const auto start = Clock::now();
  const TcpSocket socket = race.Run({AddressOf("::1", live.LocalPort()), AddressOf("127.0.0.1", dead.port())});
  EXPECT_TRUE(socket);
  EXPECT_TRUE(Reached(live));
  EXPECT_LT(Clock::now() - start, 10s) << "no waiting for the next attempt's start";
}

TEST(ConnectRace, ARefusedAddressHandsOnAtOnce) {
  // Nothing listens on this port, so the attempt gets an answer at once, a refusal, unlike the
  // hanging attempts at a StalledListener.
  const uint16_t refusing = test::UnusedLoopbackPort();
  const LoopbackSocket live = LoopbackSocket::Listen(8, "::1");
  ASSERT_TRUE(live);
  // An attempt delay far longer than the test: only the refusal can start the second attempt in time.
  Race race(Limits(120s, 60s));
  const auto start = Clock::now();
  const TcpSocket socket = race.Run({AddressOf("127.0.0.1", refusing), AddressOf("::1", live.LocalPort())});
  EXPECT_TRUE(socket);
  EXPECT_TRUE(Reached(live));
  EXPECT_LT(Clock::now() - start, 30s);
}

TEST(ConnectRace, AllDeadFailsAtTheLimitNamingEveryAddress) {
  const StalledListener dead6("::1");
  const StalledListener dead4("127.0.0.1");
  const SocketAddress first = AddressOf("::1", dead6.port());
  const SocketAddress second = AddressOf("127.0.0.1", dead4.port());
  // With the default delay the second attempt starts after 250 ms, but both share the one deadline
  // Run computes: the 1500 ms count from the start of the race, not per address.
  Race race(Limits(1500ms));
  const auto start = Clock::now();
  try {
    race.Run({first, second});
    FAIL() << "connected to a dead address";
  } catch (const NetworkError& e) {
    const std::string message = e.what();
    EXPECT_NE(message.find(first.text), std::string::npos) << message;
    EXPECT_NE(message.find(second.text), std::string::npos) << message;
    EXPECT_NE(message.find("within 1500 ms"), std::string::npos) << message;
  }
  const auto took = Clock::now() - start;
  EXPECT_GE(took, 1500ms);
  EXPECT_LT(took, 15s);
}

TEST(ConnectRace, AllRefusedFailsAtOnceWithEveryReason) {
  const SocketAddress first = AddressOf("127.0.0.1", test::UnusedLoopbackPort());
  const SocketAddress second = AddressOf("127.0.0.1", test::UnusedLoopbackPort());
  // The limit is 120 s and the attempt delay 60 s, so an end within 30 s shows that neither was
  // waited for: the first refusal starts the second attempt, and the second refusal ends the race.
  Race race(Limits(120s, 60s));
  const auto start = Clock::now();
  try {
    race.Run({first, second});
    FAIL() << "connected to a refusing address";
  } catch (const NetworkError& e) {
    const std::string message = e.what();
    EXPECT_NE(message.find("cannot connect to " + first.text), std::string::npos) << message;
    EXPECT_NE(message.find("cannot connect to " + second.text), std::string::npos) << message;
  }
  EXPECT_LT(Clock::now() - start, 30s);
}

TEST(ConnectRace, EveryLosingAttemptIsClosed) {
  const StalledListener dead6("::1");
  const StalledListener dead4("127.0.0.1");
  const LoopbackSocket live = LoopbackSocket::Listen(8, "::1");
  ASSERT_TRUE(live);
  // The listeners are opened and the addresses resolved before the handles are counted, so that
  // what they hold open is part of the baseline.
  const std::vector<SocketAddress> addresses = {AddressOf("::1", dead6.port()), AddressOf("127.0.0.1", dead4.port()),
                                                AddressOf("::1", live.LocalPort())};
  const size_t before = test::OpenHandleCount();
  {
    // The attempts start at about 0, 100 and 200 ms, so two are still hanging when the third one
    // connects.
    Race race(Limits(60s, 100ms));
    const TcpSocket socket = race.Run(addresses);
    ASSERT_TRUE(socket);
    EXPECT_EQ(test::OpenHandleCount(), before + 1) << "only the winner is left open";
  }
  // The winning socket closes at the end of the block above, which brings the count back to the
  // baseline.
  EXPECT_EQ(test::OpenHandleCount(), before);
  {
    // The second attempt starts at about 100 ms, so both are still pending when the limit of 600
    // ms ends the race.
    Race race(Limits(600ms, 100ms));
    EXPECT_THROW(race.Run({addresses[0], addresses[1]}), NetworkError);
  }
  EXPECT_EQ(test::OpenHandleCount(), before) << "a failed race leaves nothing open";
}

TEST(ConnectRace, AQuitEndsItAndClosesEveryAttempt) {
  const StalledListener dead6("::1");
  const StalledListener dead4("127.0.0.1");
  const std::vector<SocketAddress> addresses = {AddressOf("::1", dead6.port()), AddressOf("127.0.0.1", dead4.port())};
  const size_t before = test::OpenHandleCount();
  HttpLimits limits = Limits(60s, 50ms);
  int pumped = 0;
  // Calls one to four return true and the fifth returns false, the quit request. Race's own pump
  // returns true each time, so this test builds its watch by hand.
  const MessagePump pump = [&] { return ++pumped < 5; };
  TransferWatch watch(limits, pump);
  const auto start = Clock::now();
  EXPECT_THROW(RaceConnect("race.test", addresses, Clock::now() + limits.connect_timeout, limits, watch),
               TransferAbandoned);
  // The connect limit is 60 s, so an end this early comes from the quit and not from the limit.
  EXPECT_LT(Clock::now() - start, 10s);
  EXPECT_EQ(test::OpenHandleCount(), before);
}

}  // namespace
}  // namespace tarsel::net
