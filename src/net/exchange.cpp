#include "net/exchange.h"

#include <algorithm>
#include <memory>

#include "core/http/body_input.h"
#include "core/http/response_parser.h"
#include "net/fresh_pages.h"

namespace tarsel::net {
namespace {

// Bytes asked of the stream at once: large enough that a fast download takes few system calls.
constexpr size_t kReceiveBytes = 256 * 1024;
// The head, and the odd chunk framing that finds no spare room after the body, arrive here.
constexpr size_t kHeadBufferBytes = 16 * 1024;

http::ResponseLimits ParserLimits(const HttpLimits& limits) {
  http::ResponseLimits parser_limits;
  parser_limits.max_header_bytes = limits.max_header_bytes;
  parser_limits.max_body_bytes = limits.max_body_bytes;
  return parser_limits;
}

// False when the peer turned out to be gone before it took the whole request.
bool SendAll(ByteStream& stream, const std::string& request, const HttpLimits& limits, TransferWatch& watch) {
  size_t sent = 0;
  while (sent < request.size()) {
    size_t now = 0;
    try {
      now = stream.Send(request.data() + sent, request.size() - sent);
    } catch (const ConnectionLost&) {
      return false;
    }
    if (now > 0) {
      sent += now;
      watch.Sent();
    } else {
      stream.WaitWritable(watch.Slice(limits.read_wait_slice));
    }
    watch.ThrowIfOverLimits("sent");
    watch.Pump();
  }
  return true;
}

// The response as it arrives: the head through a small buffer, the body straight into its own storage.
class ResponseReader {
 public:
  ResponseReader(const HttpLimits& limits, http::BodyBuffer& body)
      : limits_(ParserLimits(limits)), body_(body), head_buffer_(std::make_unique<char[]>(kHeadBufferBytes)) {}

  // One receive from the stream, taken by the parser.
  struct Step {
    ByteStream::Received received;
    http::ParseStep parsed;
  };
  Step ReceiveFrom(ByteStream& stream) {
    const http::BodyRoom room = http::OpenBodyInput(parser_, body_, kReceiveBytes, limits_);
    if (room.size == 0) {
      Step step{stream.Receive(head_buffer_.get(), kHeadBufferBytes), {}};
      if (step.received.bytes > 0)
        step.parsed =
            http::FeedResponse(parser_, std::string_view(head_buffer_.get(), step.received.bytes), body_, limits_);
      return step;
    }
    Step step;
    PopulateForWriting(body_.spare(), room.size);
    step.received = stream.Receive(body_.spare(), room.size);
    step.parsed = http::CloseBodyInput(parser_, body_, room, step.received.bytes, limits_);
    return step;
  }

  http::ResponseState& parser() { return parser_; }

 private:
  const http::ResponseLimits limits_;
  http::BodyBuffer& body_;
  http::ResponseState parser_{};
  const std::unique_ptr<char[]> head_buffer_;
};

}  // namespace

ExchangeResult Exchange(ByteStream& stream, const std::string& request, const HttpLimits& limits, TransferWatch& watch,
                        const HeadCheck& check_head, TransferProgress* progress) {
  ExchangeResult result;
  watch.StartExchange();
  if (!SendAll(stream, request, limits, watch)) {
    result.outcome = ExchangeResult::Outcome::kClosedBeforeResponse;
    return result;
  }

  ResponseReader reader(limits, result.body);
  http::ResponseState& parser = reader.parser();
  bool any_byte = false;
  bool head_checked = false;
  for (;;) {
    // Whatever the wait says (a socket can report "ready" with nothing to give, for urgent data say), the
    // limits are checked and the pump called before the next wait.
    if (stream.WaitReadable(watch.Slice(limits.read_wait_slice)) == Readiness::kReady) {
      ResponseReader::Step step;
      try {
        step = reader.ReceiveFrom(stream);
      } catch (const ConnectionLost&) {
        if (!any_byte) {
          result.outcome = ExchangeResult::Outcome::kClosedBeforeResponse;
          return result;
        }
        throw;
      }
      if (step.received.closed) {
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
      if (step.received.bytes > 0) {
        any_byte = true;
        watch.Received(step.received.bytes);
        if (step.parsed.status == http::ParseStatus::kError)
          throw NetworkError(std::string("broken response: ") + parser.error);
        if (!head_checked && parser.HeadComplete()) {
          head_checked = true;
          if (check_head) check_head(parser.head);
          if (progress && parser.phase == http::ResponsePhase::kBodyByLength)
            progress->body_length = result.body.size() + parser.body_left;
        }
        if (progress) progress->body_bytes = result.body.size();
        if (step.parsed.status == http::ParseStatus::kDone) {
          // Bytes after the response were never asked for: the connection's state is unknown, so it is not reused.
          result.reusable = http::ConnectionReusable(parser) && step.parsed.consumed == step.received.bytes;
          return result;
        }
      }
    }
    watch.ThrowIfOverLimits("received");
    watch.Pump();
  }
}

}  // namespace tarsel::net
