// The chunked decoder on arbitrary bytes: no crash, the cap holds, and the same result whole or split,
// appending to a body or decoding in place.
#include <cstdint>
#include <string>

#include "core/http/chunked_decoder.h"
#include "fuzz_split.h"

namespace {

using tarsel::http::ParseStatus;

struct Outcome {
  ParseStatus status;
  size_t consumed;
  tarsel::http::BodyBuffer body;
};

tarsel::http::ParseStep DecodeInPlace(tarsel::http::ChunkedState& state, std::string_view piece, tarsel::http::BodyBuffer& body,
                                      const tarsel::http::ResponseLimits& limits) {
  std::string bytes(piece);
  size_t kept = 0;
  const auto step = tarsel::http::DecodeChunkedInPlace(state, bytes.data(), bytes.size(), &kept, limits);
  if (kept > step.consumed) tarsel::fuzz::Mismatch();
  body.Append(std::string_view(bytes).substr(0, kept));
  return step;
}

Outcome Decode(const std::vector<std::string_view>& pieces, const tarsel::http::ResponseLimits& limits,
               bool in_place) {
  tarsel::http::ChunkedState state{};
  Outcome outcome{ParseStatus::kNeedMore, 0, {}};
  for (std::string_view piece : pieces) {
    const auto step = in_place ? DecodeInPlace(state, piece, outcome.body, limits)
                               : tarsel::http::DecodeChunked(state, piece, outcome.body, limits);
    if (step.consumed > piece.size()) tarsel::fuzz::Mismatch();
    outcome.consumed += step.consumed;
    outcome.status = step.status;
    if (step.status != ParseStatus::kNeedMore) break;
    if (step.consumed != piece.size()) tarsel::fuzz::Mismatch();
  }
  if (outcome.status == ParseStatus::kError && state.error == nullptr) tarsel::fuzz::Mismatch();
  if (outcome.body.size() > limits.max_body_bytes) tarsel::fuzz::Mismatch();
  return outcome;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
  tarsel::http::ResponseLimits limits;
  limits.max_header_bytes = 1024;
  limits.max_body_bytes = 4096;
  const auto pieces = tarsel::fuzz::SplitBySeed(input, data[0]);
  const Outcome whole = Decode({input}, limits, false);
  for (const Outcome& other : {Decode(pieces, limits, false), Decode({input}, limits, true), Decode(pieces, limits, true)}) {
    if (whole.status != other.status) tarsel::fuzz::Mismatch();
    if (whole.status != ParseStatus::kError && (whole.body != other.body.view() || whole.consumed != other.consumed))
      tarsel::fuzz::Mismatch();
  }
  return 0;
}
