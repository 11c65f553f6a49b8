// The response parser on arbitrary bytes: no crash, no read out of bounds, bounded memory, and the
// same verdict and body whether the response arrives whole, in pieces, or in pieces written straight
// into the body (the rooms OpenBodyInput opens, as the client's socket does).
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "core/http/body_input.h"
#include "core/http/response_parser.h"
#include "fuzz_split.h"

namespace {

using tarsel::http::ParseStatus;

struct Outcome {
  ParseStatus status;
  size_t consumed;
  tarsel::http::BodyBuffer body;
  int http_status;
  bool reusable;
};

// One piece through FeedResponse, or, with `into_body`, through as many rooms as it takes once the parser
// opens them (a receive fills a room only partly when the piece ends first).
tarsel::http::ParseStep Deliver(tarsel::http::ResponseState& state, std::string_view piece, tarsel::http::BodyBuffer& body,
                                const tarsel::http::ResponseLimits& limits, bool into_body) {
  tarsel::http::ParseStep total;
  while (!piece.empty()) {
    const auto room = into_body ? tarsel::http::OpenBodyInput(state, body, piece.size(), limits)
                                : tarsel::http::BodyRoom{};
    tarsel::http::ParseStep step;
    size_t offered = piece.size();
    if (room.size > 0) {
      offered = std::min(offered, room.size);
      std::memcpy(body.spare(), piece.data(), offered);
      step = tarsel::http::CloseBodyInput(state, body, room, offered, limits);
    } else {
      step = tarsel::http::FeedResponse(state, piece, body, limits);
    }
    if (step.consumed > offered) tarsel::fuzz::Mismatch();
    total.consumed += step.consumed;
    total.status = step.status;
    if (step.status != ParseStatus::kNeedMore) break;
    if (step.consumed != offered) tarsel::fuzz::Mismatch();
    piece.remove_prefix(offered);
  }
  return total;
}

Outcome Parse(const std::vector<std::string_view>& pieces, const tarsel::http::ResponseLimits& limits,
              bool into_body) {
  tarsel::http::ResponseState state{};
  Outcome outcome{ParseStatus::kNeedMore, 0, {}, 0, false};
  for (std::string_view piece : pieces) {
    const auto step = Deliver(state, piece, outcome.body, limits, into_body);
    if (step.consumed > piece.size()) tarsel::fuzz::Mismatch();
    outcome.consumed += step.consumed;
    outcome.status = step.status;
    if (step.status != ParseStatus::kNeedMore) break;
    if (step.consumed != piece.size()) tarsel::fuzz::Mismatch();
  }
  if (outcome.status == ParseStatus::kNeedMore && into_body) {
    // The receive that finds the close brings nothing into its room, which must leave no trace.
    const auto room = tarsel::http::OpenBodyInput(state, outcome.body, 4096, limits);
    if (room.size > 0) tarsel::http::CloseBodyInput(state, outcome.body, room, 0, limits);
  }
  if (outcome.status == ParseStatus::kNeedMore) outcome.status = tarsel::http::FinishAtClose(state);
  if (outcome.status == ParseStatus::kError && state.error == nullptr) tarsel::fuzz::Mismatch();
  if (outcome.body.size() > limits.max_body_bytes) tarsel::fuzz::Mismatch();
  outcome.http_status = state.head.status;
  outcome.reusable = tarsel::http::ConnectionReusable(state);
  if (state.HeadComplete()) (void)tarsel::http::ResponseFailure(state.head);
  return outcome;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
  tarsel::http::ResponseLimits limits;
  limits.max_header_bytes = 2048;
  limits.max_body_bytes = 8192;
  const auto pieces = tarsel::fuzz::SplitBySeed(input, data[0]);
  const Outcome whole = Parse({input}, limits, false);
  for (const Outcome& other : {Parse(pieces, limits, false), Parse({input}, limits, true), Parse(pieces, limits, true)}) {
    if (whole.status != other.status) tarsel::fuzz::Mismatch();
    if (whole.status == ParseStatus::kDone &&
        (whole.body != other.body.view() || whole.consumed != other.consumed || whole.http_status != other.http_status ||
         whole.reusable != other.reusable))
      tarsel::fuzz::Mismatch();
  }
  return 0;
}
