#include "core/http/body_input.h"

#include <algorithm>

#include "core/http/body_growth.h"

namespace tarsel::http {
namespace {

// How far a chunked room reaches past the current chunk's data. Every byte after the framing in one receive
// is moved back over it, so past a large chunk the room takes the framing and barely more: one receive per
// chunk measured faster than moving the next chunks' data. Past a small chunk it reaches further, so that one
// receive brings several small chunks.
constexpr size_t kFramingLookaheadBytes = 64;
constexpr size_t kSmallChunksLookaheadBytes = 4096;
// A chunk's framing is read into the body's spare capacity only when it has at least this much.
constexpr size_t kLeastFramingRoom = 64;

BodyRoom Grow(BodyBuffer& body, size_t size, uint64_t cap) {
  ReserveForGrowth(body, body.size() + size, cap);
  return {size};
}

BodyRoom ChunkedRoom(const ResponseState& state, BodyBuffer& body, size_t preferred, uint64_t cap) {
  const ChunkedState& chunked = state.chunked;
  if (chunked.phase == ChunkedPhase::kData) {
    const size_t data = static_cast<size_t>(std::min<uint64_t>(chunked.chunk_size, preferred));
    const size_t lookahead = data < kSmallChunksLookaheadBytes ? kSmallChunksLookaheadBytes : kFramingLookaheadBytes;
    return Grow(body, data + lookahead, cap);
  }
  if (chunked.phase == ChunkedPhase::kDone || chunked.phase == ChunkedPhase::kError) return {};
  const size_t spare = body.capacity() - body.size();
  if (spare < kLeastFramingRoom) return {};
  return {std::min({spare, preferred, kSmallChunksLookaheadBytes})};
}

ParseStep Fail(ResponseState& state, const char* why, size_t consumed) {
  state.phase = ResponsePhase::kError;
  state.error = why;
  return {ParseStatus::kError, consumed};
}

}  // namespace

BodyRoom OpenBodyInput(ResponseState& state, BodyBuffer& body, size_t preferred, const ResponseLimits& limits) {
  switch (state.phase) {
    case ResponsePhase::kBodyByLength:
      return Grow(body, static_cast<size_t>(std::min<uint64_t>(state.body_left, preferred)), limits.max_body_bytes);
    case ResponsePhase::kBodyUntilClose: {
      // One byte beyond the cap is room enough to see that the body is too large.
      const uint64_t to_cap = limits.max_body_bytes - std::min<uint64_t>(limits.max_body_bytes, body.size());
      return Grow(body, static_cast<size_t>(std::min<uint64_t>(to_cap + 1, preferred)), limits.max_body_bytes);
    }
    case ResponsePhase::kBodyChunked:
      return ChunkedRoom(state, body, preferred, limits.max_body_bytes);
    default:
      return {};
  }
}

ParseStep CloseBodyInput(ResponseState& state, BodyBuffer& body, BodyRoom room, size_t received,
                         const ResponseLimits& limits) {
  received = std::min(received, room.size);
  switch (state.phase) {
    case ResponsePhase::kBodyByLength:
      state.body_left -= received;
      body.Commit(received);
      if (state.body_left == 0) state.phase = ResponsePhase::kDone;
      return {state.body_left == 0 ? ParseStatus::kDone : ParseStatus::kNeedMore, received};
    case ResponsePhase::kBodyUntilClose:
      if (body.size() + received > limits.max_body_bytes) return Fail(state, "body larger than the limit", received);
      body.Commit(received);
      return {ParseStatus::kNeedMore, received};
    case ResponsePhase::kBodyChunked: {
      size_t kept = 0;
      const ParseStep step = DecodeChunkedInPlace(state.chunked, body.spare(), received, &kept, limits);
      body.Commit(kept);
      if (step.status == ParseStatus::kError) return Fail(state, state.chunked.error, step.consumed);
      if (step.status == ParseStatus::kDone) state.phase = ResponsePhase::kDone;
      return step;
    }
    default:
      return {state.phase == ResponsePhase::kError ? ParseStatus::kError : ParseStatus::kDone, 0};
  }
}

}  // namespace tarsel::http
