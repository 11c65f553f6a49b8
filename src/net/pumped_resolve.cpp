/*
 * Hands the blocking lookup to a detached thread and waits for its outcome in short slices. The
 * two share one reference-counted record: the thread stores either addresses or a failure text
 * under the mutex, and the waiter turns that text into a NetworkError on its own thread. An
 * outcome already stored wins over the deadline, which is looked at only after it.
 */
#include "net/pumped_resolve.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace tarsel::net {
namespace {

using Clock = TransferWatch::Clock;
using std::chrono::milliseconds;

// What the resolving thread and the waiting one share; whichever of them goes last frees it.
struct Resolution {
  std::mutex mutex;
  std::condition_variable done;
  std::optional<std::vector<SocketAddress>> addresses;
  std::optional<std::string> failure;
};

// The thread's whole life: nothing of the caller is touched but the shared state, which it keeps alive itself.
void Resolve(const std::shared_ptr<Resolution>& resolution, const Resolver& resolve, const std::string& host,
             uint16_t port) noexcept {
  // Filled without the mutex, which the waiter needs back after each slice; a lookup holding it
  // would stall the pump.
  std::optional<std::vector<SocketAddress>> addresses;
  std::string failure;
  try {
    addresses = resolve(host, port);
  } catch (const std::exception& e) {
    failure = e.what();
  } catch (...) {
    failure = "cannot resolve host name '" + host + "'";
  }
  const std::lock_guard<std::mutex> lock(resolution->mutex);
  if (addresses) {
    resolution->addresses = std::move(addresses);
  } else {
    resolution->failure = std::move(failure);
  }
  resolution->done.notify_all();
}

}  // namespace

std::vector<SocketAddress> ResolvePumped(const std::string& host, uint16_t port, Clock::time_point deadline,
                                         const HttpLimits& limits, TransferWatch& watch, Resolver resolve) {
  const auto resolution = std::make_shared<Resolution>();
  try {
    // Host and port are captured by copy, as the thread may outlive the caller's own.
    std::thread([resolution, resolve = std::move(resolve), host, port] { Resolve(resolution, resolve, host, port); })
        .detach();
  } catch (const std::system_error& e) {
    throw NetworkError("cannot resolve host name '" + host + "': no thread to resolve it on (" + e.what() + ")");
  }
  for (;;) {
    {
      std::unique_lock<std::mutex> lock(resolution->mutex);
      // Rounded up: with 0.4 ms left this asks for 1 ms, where truncation would give 0 and spin
      // until the deadline.
      const milliseconds slice = watch.Slice(std::min(
          limits.pump_interval_while_connecting,
          std::max(milliseconds{0}, std::chrono::ceil<milliseconds>(deadline - Clock::now()))));
      // The condition is tested before sleeping, so an answer stored while the pump ran is not
      // missed.
      resolution->done.wait_for(lock, slice, [&] { return resolution->addresses || resolution->failure; });
      if (resolution->addresses) return std::move(*resolution->addresses);
      if (resolution->failure) throw NetworkError(*resolution->failure);
    }
    if (Clock::now() >= deadline) {
      throw NetworkError("cannot resolve host name '" + host + "': no answer within " +
                         std::to_string(limits.connect_timeout.count()) + " ms");
    }
    watch.ThrowIfOverLimits("");
    watch.Pump();
  }
}

}  // namespace tarsel::net
