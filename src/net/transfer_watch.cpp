/*
 * Holds a transfer to three limits on a steady clock: a fixed deadline, the silence since the last
 * byte either way, and the bytes received per period. The last two count only after StartExchange.
 * Slice turns the nearest limit into a wait length but enforces nothing; ThrowIfOverLimits does
 * that, so a waiting loop needs both.
 */
#include "net/transfer_watch.h"

#include <algorithm>
#include <string>

#include "net/network_error.h"

namespace tarsel::net {
namespace {

using std::chrono::milliseconds;

milliseconds Until(TransferWatch::Clock::time_point end) {
  const auto left = end - TransferWatch::Clock::now();
  // Rounded up: a wait that ends a little before a limit runs out would only be followed by another.
  return std::max(milliseconds{0}, std::chrono::ceil<milliseconds>(left));
}

std::string Ms(milliseconds duration) { return std::to_string(duration.count()) + " ms"; }

}  // namespace

// Limits and pump are kept by reference and must outlive the watch. A transfer timeout of zero or
// less means no deadline.
TransferWatch::TransferWatch(const HttpLimits& limits, const MessagePump& pump)
    : limits_(limits),
      pump_(pump),
      deadline_(limits.transfer_timeout.count() > 0 ? Clock::now() + limits.transfer_timeout
                                                     : Clock::time_point::max()),
      last_byte_(Clock::now()),
      period_start_(last_byte_) {}

void TransferWatch::StartExchange() {
  exchanging_ = true;
  last_byte_ = period_start_ = Clock::now();
  period_bytes_ = 0;
}

void TransferWatch::Sent() { last_byte_ = Clock::now(); }

void TransferWatch::Received(uint64_t bytes) {
  last_byte_ = Clock::now();
  period_bytes_ += bytes;
}

milliseconds TransferWatch::Slice(milliseconds longest) const {
  milliseconds slice = longest;
  if (deadline_ != Clock::time_point::max()) slice = std::min(slice, Until(deadline_));
  if (exchanging_) {
    // With `longest` 50 ms and 12.3 ms of idle time left, the slice is 13 ms.
    slice = std::min(slice, Until(last_byte_ + limits_.idle_timeout));
    if (limits_.low_speed_bytes > 0) slice = std::min(slice, Until(period_start_ + limits_.low_speed_period));
  }
  return std::max(milliseconds{0}, slice);
}

bool TransferWatch::OutOfTime() const { return Clock::now() >= deadline_; }

void TransferWatch::ThrowIfOverLimits(const char* while_doing) {
  const auto now = Clock::now();
  if (now >= deadline_)
    throw NetworkError("the transfer did not end within its limit of " + Ms(limits_.transfer_timeout));
  if (!exchanging_) return;
  if (now >= last_byte_ + limits_.idle_timeout)
    throw NetworkError(std::string("no byte ") + while_doing + " for " + Ms(limits_.idle_timeout) +
                       ": the transfer stalled");
  // Periods follow one another rather than slide: with 1000 bytes required, 999 throws, while 1000
  // opens a new period counted from zero.
  if (limits_.low_speed_bytes > 0 && now >= period_start_ + limits_.low_speed_period) {
    if (period_bytes_ < limits_.low_speed_bytes)
      throw NetworkError("only " + std::to_string(period_bytes_) + " bytes received in " +
                         Ms(limits_.low_speed_period) + ", fewer than the " + std::to_string(limits_.low_speed_bytes) +
                         " required: the transfer is too slow");
    period_start_ = now;
    period_bytes_ = 0;
  }
}

void TransferWatch::Pump() {
  if (!pump_) return;
  const auto start = Clock::now();
  const bool go_on = pump_();
  // The socket was not read while the windows were served: that time is nobody's silence.
  const auto spent = Clock::now() - start;
  // Both clocks move forward by the time the pump took; deadline_ stays, so that time still counts
  // against the whole transfer.
  last_byte_ += spent;
  period_start_ += spent;
  if (!go_on) throw TransferAbandoned();
}

}  // namespace tarsel::net
