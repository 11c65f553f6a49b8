// The response parser on arbitrary bytes: no crash, no read out of bounds, bounded memory, and the
// same verdict and body whether the response arrives whole or in pieces.
#include <cstdint>
#include <string>

#include "core/http/response_parser.h"
#include "fuzz_split.h"

namespace {

using tarsel::http::ParseStatus;

struct Outcome {
  ParseStatus status;
  size_t consumed;
  std::string body;
  int http_status;
  bool reusable;
};

Outcome Parse(const std::vector<std::string_view>& pieces, const tarsel::http::ResponseLimits& limits) {
  tarsel::http::ResponseState state{};
  Outcome outcome{ParseStatus::kNeedMore, 0, {}, 0, false};
  for (std::string_view piece : pieces) {
    const auto step = tarsel::http::FeedResponse(state, piece, outcome.body, limits);
    if (step.consumed > piece.size()) tarsel::fuzz::Mismatch();
    outcome.consumed += step.consumed;
    outcome.status = step.status;
    if (step.status != ParseStatus::kNeedMore) break;
    if (step.consumed != piece.size()) tarsel::fuzz::Mismatch();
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
  const Outcome whole = Parse({input}, limits);
  const Outcome split = Parse(tarsel::fuzz::SplitBySeed(input, data[0]), limits);
  if (whole.status != split.status) tarsel::fuzz::Mismatch();
  if (whole.status == ParseStatus::kDone &&
      (whole.body != split.body || whole.consumed != split.consumed || whole.http_status != split.http_status ||
       whole.reusable != split.reusable))
    tarsel::fuzz::Mismatch();
  return 0;
}
