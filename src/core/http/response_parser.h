// Reads the response to a GET as it arrives, in any split: the status line, the header fields
// (interim 100 responses skipped), then the body by its length, by chunks, or until the server
// closes the connection. Malformed framing is an error, never a guess.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/http/body_buffer.h"
#include "core/http/chunked_decoder.h"
#include "core/http/parse_step.h"
#include "core/http/response_head.h"

namespace tarsel::http {

enum class ResponsePhase : uint8_t {
  kStatusLine,  // the value-initialised start
  kHeaderLines,
  kBodyByLength,
  kBodyChunked,
  kBodyUntilClose,
  kDone,
  kError,
};

// Value-initialise (ResponseState state{}) before the first byte of a response.
struct ResponseState {
  ResponsePhase phase{};
  std::string line;        // the line not yet ended
  size_t head_bytes = 0;   // of every header block so far, interim responses included
  ResponseHead head;       // of the final response once the header block has ended
  uint64_t body_left = 0;  // while the body is read by its length
  bool body_until_close = false;
  ChunkedState chunked{};
  const char* error = nullptr;  // what went wrong, once phase is kError

  // The final response's header block has ended: status and fields are known.
  bool HeadComplete() const { return phase >= ResponsePhase::kBodyByLength && phase != ResponsePhase::kError; }
};

// Takes bytes of the response; the body (framing removed) is appended to `body`. On kDone, `consumed`
// stops at the end of the response: any further byte is not part of it.
ParseStep FeedResponse(ResponseState& state, std::string_view input, BodyBuffer& body, const ResponseLimits& limits);

// The server has closed the connection. kDone when the body runs until the close, kError otherwise
// (the response is cut short), unless the response was already complete.
ParseStatus FinishAtClose(ResponseState& state);

// The connection may carry the next request: the response is complete, its framing did not depend on
// the close, and its head does not ask to close.
bool ConnectionReusable(const ResponseState& state);

}  // namespace tarsel::http
