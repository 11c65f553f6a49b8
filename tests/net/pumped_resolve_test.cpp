// Resolving off the UI thread: a resolver that never answers (a dead name server) holds neither the windows nor
// the program; what it answers late is dropped.
#include "net/pumped_resolve.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>

#include "net/network_error.h"

namespace tarsel::net {
namespace {

using Clock = TransferWatch::Clock;
using namespace std::chrono_literals;

// A resolver that answers only once the test lets it, and says when it has ended.
struct HeldResolver {
  // Guards both flags. The one condition variable serves both directions: the test signals
  // released, the resolver signals ended.
  std::mutex mutex;
  std::condition_variable changed;
  bool released = false;
  bool ended = false;

  // The returned resolver holds its own shared_ptr, because it can still be waiting after
  // ResolvePumped has given up and returned. The state lives until the last holder lets go.
  static Resolver Of(const std::shared_ptr<HeldResolver>& held) {
    return [held](const std::string&, uint16_t port) {
      std::unique_lock<std::mutex> lock(held->mutex);
      // Waiting on the flag covers a Release that came before the wait began, as well as spurious
      // wake-ups.
      held->changed.wait(lock, [&] { return held->released; });
      // Set under the lock once the wait is over, before the lookup below runs outside the lock.
      held->ended = true;
      held->changed.notify_all();
      lock.unlock();
      return ResolveHost("127.0.0.1", port);
    };
  }
  void Release() {
    const std::lock_guard<std::mutex> lock(mutex);
    released = true;
    changed.notify_all();
  }
  // Returns false if the resolver has not ended when the timeout runs out.
  bool WaitEnded(std::chrono::milliseconds timeout) {
    std::unique_lock<std::mutex> lock(mutex);
    return changed.wait_for(lock, timeout, [&] { return ended; });
  }
};

HttpLimits Limits(std::chrono::milliseconds connect_timeout) {
  HttpLimits limits;
  limits.connect_timeout = connect_timeout;
  return limits;
}

TEST(PumpedResolve, GivesTheResolversAnswer) {
  const HttpLimits limits = Limits(10s);
  const MessagePump no_pump;
  TransferWatch watch(limits, no_pump);
  // The deadline is a point in time, while limits carries the duration. A numeric address needs no
  // name server, so the test doesn't depend on the network.
  const auto addresses = ResolvePumped("127.0.0.1", 8080, Clock::now() + limits.connect_timeout, limits, watch);
  ASSERT_EQ(addresses.size(), 1u);
  EXPECT_EQ(addresses[0].text, "127.0.0.1:8080");
}

TEST(PumpedResolve, AResolversFailureIsANetworkError) {
  const HttpLimits limits = Limits(10s);
  const MessagePump no_pump;
  TransferWatch watch(limits, no_pump);
  try {
    // The resolver's exception must reach the caller with its text unchanged, hence the exact
    // comparison below.
    ResolvePumped("nowhere.test", 80, Clock::now() + limits.connect_timeout, limits, watch,
                  [](const std::string&, uint16_t) -> std::vector<SocketAddress> {
                    throw NetworkError("cannot resolve host name 'nowhere.test': no such name");
                  });
    FAIL() << "resolved";
  } catch (const NetworkError& e) {
    EXPECT_STREQ(e.what(), "cannot resolve host name 'nowhere.test': no such name");
  }
}

TEST(PumpedResolve, AResolverThatDoesNotAnswerFailsAtTheLimitWhileThePumpRuns) {
  const auto held = std::make_shared<HeldResolver>();
  const HttpLimits limits = Limits(1s);
  int pumped = 0;
  const MessagePump pump = [&] {
    ++pumped;
    return true;
  };
  TransferWatch watch(limits, pump);
  const auto start = Clock::now();
  try {
    ResolvePumped("dead.test", 80, Clock::now() + limits.connect_timeout, limits, watch, HeldResolver::Of(held));
    FAIL() << "resolved";
  } catch (const NetworkError& e) {
    // The limit of 1 s is reported in milliseconds, as 1000 ms.
    EXPECT_NE(std::string(e.what()).find("cannot resolve host name 'dead.test': no answer within 1000 ms"),
              std::string::npos)
        << e.what();
  }
  const auto took = Clock::now() - start;
  // The lower bound shows that the wait wasn't cut short; the upper one leaves room for a slow
  // machine.
  EXPECT_GE(took, 1s);
  EXPECT_LT(took, 10s);
  // One second holds about eight turns of 125 ms; asking for four tolerates delays.
  EXPECT_GE(pumped, 4) << "served every 125 ms while the resolver waits";
  // The resolution given up on finishes on its own, its answer dropped.
  held->Release();
  EXPECT_TRUE(held->WaitEnded(10s));
}

TEST(PumpedResolve, AQuitEndsTheWaitWhileTheResolverStillWaits) {
  const auto held = std::make_shared<HeldResolver>();
  const HttpLimits limits = Limits(60s);
  int pumped = 0;
  // True twice, then false on the third call, which means quit. The wait must end there, long
  // before the 60 s limit, and with TransferAbandoned.
  const MessagePump pump = [&] { return ++pumped < 3; };
  TransferWatch watch(limits, pump);
  const auto start = Clock::now();
  EXPECT_THROW(
      ResolvePumped("dead.test", 80, Clock::now() + limits.connect_timeout, limits, watch, HeldResolver::Of(held)),
      TransferAbandoned);
  EXPECT_LT(Clock::now() - start, 10s);
  {
    // The flag is read directly, so the lock is taken here. The inner block frees it before
    // Release, which locks the same mutex and would otherwise deadlock.
    const std::lock_guard<std::mutex> lock(held->mutex);
    EXPECT_FALSE(held->ended) << "the resolver was still waiting";
  }
  held->Release();
  EXPECT_TRUE(held->WaitEnded(10s));
}

TEST(PumpedResolve, TheWholeTransferLimitHoldsDuringResolution) {
  const auto held = std::make_shared<HeldResolver>();
  HttpLimits limits = Limits(60s);
  // Far shorter than the 60 s for connecting, so only the whole transfer's limit can end this
  // wait. It must do so even with no pump to call.
  limits.transfer_timeout = 700ms;
  const MessagePump no_pump;
  TransferWatch watch(limits, no_pump);
  try {
    ResolvePumped("dead.test", 80, Clock::now() + limits.connect_timeout, limits, watch, HeldResolver::Of(held));
    FAIL() << "resolved";
  } catch (const NetworkError& e) {
    EXPECT_NE(std::string(e.what()).find("within its limit of 700 ms"), std::string::npos) << e.what();
  }
  // Lets the resolver go; otherwise it would stay blocked after the test is over.
  held->Release();
  EXPECT_TRUE(held->WaitEnded(10s));
}

}  // namespace
}  // namespace tarsel::net
