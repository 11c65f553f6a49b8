#include "core/http/body_input.h"

#include <algorithm>

namespace tarsel::http {
namespace {

// How far a chunked room reaches past the current chunk's data: enough for the line end and the next
// size line, and for a little of the next chunk, which then moves back by the framing's length.
constexpr size_t kChunkLookaheadBytes = 4096;
// A chunk's framing is read into the body's spare room only when it has at least this much.
constexpr size_t kLeastFramingRoom = 64;

BodyRoom Grow(std::string& body, size_t size) {
  const size_t offset = body.size();
  body.resize(offset + size);
  return {offset, size};
}

BodyRoom ChunkedRoom(const ChunkedState& chunked, std::string& body, size_t preferred) {
  if (chunked.phase == ChunkedPhase::kData) {
    const size_t data = static_cast<size_t>(std::min<uint64_t>(chunked.chunk_size, preferred));
    // std::string grows its capacity geometrically: a chunked body of unknown size is copied a bounded
    // number of times, and never reserved beyond what its chunks have announced.
    if (body.size() + data > body.capacity()) body.reserve(body.size() + data);
    const size_t spare = body.capacity() - body.size() - data;
    return Grow(body, data + std::min(spare, kChunkLookaheadBytes));
  }
  if (chunked.phase == ChunkedPhase::kDone || chunked.phase == ChunkedPhase::kError) return {};
  const size_t spare = body.capacity() - body.size();
  if (spare < kLeastFramingRoom) return {};
  return Grow(body, std::min({spare, kChunkLookaheadBytes, preferred}));
}

ParseStep Fail(ResponseState& state, const char* why, size_t consumed) {
  state.phase = ResponsePhase::kError;
  state.error = why;
  return {ParseStatus::kError, consumed};
}

}  // namespace

BodyRoom OpenBodyInput(ResponseState& state, std::string& body, size_t preferred, const ResponseLimits& limits) {
  switch (state.phase) {
    case ResponsePhase::kBodyByLength:
      return Grow(body, static_cast<size_t>(std::min<uint64_t>(state.body_left, preferred)));
    case ResponsePhase::kBodyUntilClose: {
      // One byte beyond the cap is room enough to see that the body is too large.
      const uint64_t to_cap = limits.max_body_bytes - std::min<uint64_t>(limits.max_body_bytes, body.size());
      return Grow(body, static_cast<size_t>(std::min<uint64_t>(to_cap + 1, preferred)));
    }
    case ResponsePhase::kBodyChunked:
      return ChunkedRoom(state.chunked, body, preferred);
    default:
      return {};
  }
}

ParseStep CloseBodyInput(ResponseState& state, std::string& body, BodyRoom room, size_t received,
                         const ResponseLimits& limits) {
  received = std::min(received, room.size);
  switch (state.phase) {
    case ResponsePhase::kBodyByLength:
      body.resize(room.offset + received);
      state.body_left -= received;
      if (state.body_left > 0) return {ParseStatus::kNeedMore, received};
      state.phase = ResponsePhase::kDone;
      return {ParseStatus::kDone, received};
    case ResponsePhase::kBodyUntilClose:
      body.resize(room.offset + received);
      if (body.size() > limits.max_body_bytes) return Fail(state, "body larger than the limit", received);
      return {ParseStatus::kNeedMore, received};
    case ResponsePhase::kBodyChunked: {
      size_t kept = 0;
      const ParseStep step = DecodeChunkedInPlace(state.chunked, body.data() + room.offset, received, &kept, limits);
      body.resize(room.offset + kept);
      if (step.status == ParseStatus::kError) return Fail(state, state.chunked.error, step.consumed);
      if (step.status == ParseStatus::kDone) state.phase = ResponsePhase::kDone;
      return step;
    }
    default:
      body.resize(room.offset);
      return {state.phase == ResponsePhase::kError ? ParseStatus::kError : ParseStatus::kDone, 0};
  }
}

}  // namespace tarsel::http
