// One request and its response over one connection, with the UI served between waits.
#pragma once

#include <functional>
#include <string>

#include "core/http/body_buffer.h"
#include "core/http/response_head.h"
#include "net/byte_stream.h"
#include "net/http_limits.h"
#include "net/transfer_progress.h"
#include "net/transfer_watch.h"

namespace tarsel::net {

struct ExchangeResult {
  enum class Outcome {
    kComplete,
    // The peer closed or reset the connection before a single byte of the response: on a kept
    // connection that only means the host had dropped it meanwhile.
    kClosedBeforeResponse,
  };
  Outcome outcome = Outcome::kComplete;
  http::BodyBuffer body;
  bool reusable = false;  // the connection may carry the next request
};

// Called once the final response's head is known, before its body is read; throws to reject it.
using HeadCheck = std::function<void(const http::ResponseHead&)>;

// Sends `request` over `stream` (plain or TLS alike) and reads the whole response. Every wait lasts at most
// limits.read_wait_slice and is followed by the watch's limit checks and a pump call, as is every piece of data sent or
// received. Throws NetworkError for every failure other than kClosedBeforeResponse, TransferAbandoned when the pump
// reports a quit request.
// `progress`, when given, is brought up to date before every pump call.
ExchangeResult Exchange(ByteStream& stream, const std::string& request, const HttpLimits& limits, TransferWatch& watch,
                        const HeadCheck& check_head, TransferProgress* progress = nullptr);

}  // namespace tarsel::net
