// The clocks of one Get and the pump between its waits. Every waiting loop of the client (connect, send,
// receive) asks the watch how long its next wait may last, reports what came, and after each wait,
// whatever the socket said, has the limits checked and the pump called: a socket that keeps saying
// "ready" with nothing to give can neither spin unserved nor outlast a limit.
#pragma once

#include <chrono>
#include <cstdint>

#include "net/http_limits.h"
#include "net/message_pump.h"

namespace tarsel::net {

class TransferWatch {
 public:
  using Clock = std::chrono::steady_clock;

  // Starts the whole transfer's clock.
  TransferWatch(const HttpLimits& limits, const MessagePump& pump);

  // The request starts to go out on a connection: the idle and low-speed clocks start afresh.
  void StartExchange();
  // Bytes went out (they count as life, not as speed) or came in.
  void Sent();
  void Received(uint64_t bytes);

  // The longest the next wait may last: at most `longest`, and never past a limit's end.
  std::chrono::milliseconds Slice(std::chrono::milliseconds longest) const;
  // Throws NetworkError when the whole-transfer limit is out, and once an exchange has started, when the
  // idle or the low-speed limit is. `while_doing` completes the idle message ("sent", "received").
  void ThrowIfOverLimits(const char* while_doing);
  // True once the whole-transfer limit is out.
  bool OutOfTime() const;
  // Calls the pump; throws TransferAbandoned when it reports a quit request.
  void Pump();

 private:
  const HttpLimits& limits_;
  const MessagePump& pump_;
  Clock::time_point deadline_;  // of the whole transfer; max() without a limit
  bool exchanging_ = false;
  Clock::time_point last_byte_;
  Clock::time_point period_start_;
  uint64_t period_bytes_ = 0;
};

}  // namespace tarsel::net
