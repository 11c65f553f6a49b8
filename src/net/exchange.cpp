#include "net/exchange.h"

#include <algorithm>
#include <memory>

#include "core/http/response_parser.h"

namespace tarsel::net {
namespace {

using Clock = std::chrono::steady_clock;

// Large enough that a fast download takes few system calls, small enough to stay on the heap once.
constexpr size_t kReceiveBufferBytes = 256 * 1024;

class IdleClock {
 public:
  explicit IdleClock(std::chrono::milliseconds limit) : limit_(limit), last_byte_(Clock::now()) {}
  void Touch() { last_byte_ = Clock::now(); }
  std::chrono::milliseconds Left() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(last_byte_ + limit_ - Clock::now());
  }
  void ThrowIfExpired(const char* while_doing) const {
    if (Left().count() <= 0)
      throw NetworkError(std::string("no byte ") + while_doing + " for " + std::to_string(limit_.count()) +
                         " ms: the transfer stalled");
  }

 private:
  std::chrono::milliseconds limit_;
  Clock::time_point last_byte_;
};

void Pump(const MessagePump& pump) {
  if (pump) pump();
}

std::chrono::milliseconds Slice(const HttpLimits& limits, const IdleClock& idle) {
  return std::max(std::chrono::milliseconds{0}, std::min(limits.read_wait_slice, idle.Left()));
}

http::ResponseLimits ParserLimits(const HttpLimits& limits) {
  http::ResponseLimits parser_limits;
  parser_limits.max_header_bytes = limits.max_header_bytes;
  parser_limits.max_body_bytes = limits.max_body_bytes;
  return parser_limits;
}

// False when the peer turned out to be gone before it took the whole request.
bool SendAll(TcpSocket& socket, const std::string& request, const HttpLimits& limits, const MessagePump& pump,
             IdleClock& idle) {
  size_t sent = 0;
  while (sent < request.size()) {
    size_t now = 0;
    try {
      now = socket.Send(request.data() + sent, request.size() - sent);
    } catch (const ConnectionLost&) {
      return false;
    }
    if (now > 0) {
      sent += now;
      idle.Touch();
    } else if (socket.WaitWritable(Slice(limits, idle)) == Readiness::kTimedOut) {
      idle.ThrowIfExpired("sent");
    }
    Pump(pump);
  }
  return true;
}

}  // namespace

ExchangeResult Exchange(TcpSocket& socket, const std::string& request, const HttpLimits& limits,
                        const MessagePump& pump, const HeadCheck& check_head) {
  ExchangeResult result;
  IdleClock idle(limits.idle_timeout);
  if (!SendAll(socket, request, limits, pump, idle)) {
    result.outcome = ExchangeResult::Outcome::kClosedBeforeResponse;
    return result;
  }

  const http::ResponseLimits parser_limits = ParserLimits(limits);
  http::ResponseState parser{};
  const auto buffer = std::make_unique<char[]>(kReceiveBufferBytes);
  bool any_byte = false;
  bool head_checked = false;
  for (;;) {
    if (socket.WaitReadable(Slice(limits, idle)) == Readiness::kTimedOut) {
      // Checked before the pump: a pump that ran long (a modal box) must not fail a transfer whose data waits.
      idle.ThrowIfExpired("received");
      Pump(pump);
      continue;
    }
    TcpSocket::Received received;
    try {
      received = socket.Receive(buffer.get(), kReceiveBufferBytes);
    } catch (const ConnectionLost&) {
      if (!any_byte) {
        result.outcome = ExchangeResult::Outcome::kClosedBeforeResponse;
        return result;
      }
      throw;
    }
    if (received.would_block) continue;
    if (received.closed) {
      if (!any_byte) {
        result.outcome = ExchangeResult::Outcome::kClosedBeforeResponse;
        return result;
      }
      if (http::FinishAtClose(parser) != http::ParseStatus::kDone)
        throw NetworkError(std::string("broken response: ") + parser.error);
      if (!head_checked && check_head) check_head(parser.head);
      result.reusable = false;
      return result;
    }
    any_byte = true;
    idle.Touch();
    const http::ParseStep step =
        http::FeedResponse(parser, std::string_view(buffer.get(), received.bytes), result.body, parser_limits);
    if (step.status == http::ParseStatus::kError) throw NetworkError(std::string("broken response: ") + parser.error);
    if (!head_checked && parser.HeadComplete()) {
      head_checked = true;
      if (check_head) check_head(parser.head);
    }
    if (step.status == http::ParseStatus::kDone) {
      // Bytes after the response were never asked for: the connection's state is unknown, so it is not reused.
      result.reusable = http::ConnectionReusable(parser) && step.consumed == received.bytes;
      return result;
    }
    Pump(pump);
  }
}

}  // namespace tarsel::net
