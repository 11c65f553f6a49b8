#include "core/http/body_input.h"

#include <algorithm>

#include "core/http/body_growth.h"

namespace tarsel::http {
namespace {

// How far a chunked room reaches past the current chunk's data at least: the line end, the next size
// line and some of the next chunk. The room reaches on to the size the caller prefers where the body's
// capacity allows: data after a chunk's framing then moves back by the framing's few bytes, within memory
// the receive has just written, which costs far less than a receive more per chunk.
constexpr size_t kChunkLookaheadBytes = 4096;
// A chunk's framing is read into the body's spare capacity only when it has at least this much.
constexpr size_t kLeastFramingRoom = 64;

// The body so far ends where the spare room starts.
size_t DataEnd(const ResponseState& state, const std::string& body) { return body.size() - state.spare_room; }

// Room for `size` bytes after the body so far. The string is zero-filled only where it grows: spare room
// left by an earlier receive is used again, so each byte is written once before the socket writes it.
BodyRoom Grow(ResponseState& state, std::string& body, size_t size, uint64_t cap) {
  const size_t offset = DataEnd(state, body);
  ReserveForGrowth(body, offset + size, cap);
  if (offset + size > body.size()) body.resize(offset + size);
  state.spare_room = body.size() - offset;
  return {offset, size};
}

BodyRoom ChunkedRoom(ResponseState& state, std::string& body, size_t preferred, uint64_t cap) {
  const ChunkedState& chunked = state.chunked;
  const size_t end = DataEnd(state, body);
  if (chunked.phase == ChunkedPhase::kData) {
    const size_t data = static_cast<size_t>(std::min<uint64_t>(chunked.chunk_size, preferred));
    ReserveForGrowth(body, end + data, cap);
    const size_t spare = body.capacity() - end - data;
    return Grow(state, body, data + std::min(spare, std::max(kChunkLookaheadBytes, preferred - data)), cap);
  }
  if (chunked.phase == ChunkedPhase::kDone || chunked.phase == ChunkedPhase::kError) return {};
  const size_t spare = body.capacity() - end;
  if (spare < kLeastFramingRoom) return {};
  return Grow(state, body, std::min(spare, preferred), cap);
}

ParseStep Fail(ResponseState& state, const char* why, size_t consumed) {
  state.phase = ResponsePhase::kError;
  state.error = why;
  return {ParseStatus::kError, consumed};
}

// The body so far is `kept` bytes of the room: the rest stays as spare room while more may come.
void Keep(ResponseState& state, std::string& body, BodyRoom room, size_t kept, bool more_may_come) {
  if (more_may_come) {
    state.spare_room = body.size() - (room.offset + kept);
  } else {
    body.resize(room.offset + kept);
    state.spare_room = 0;
  }
}

}  // namespace

BodyRoom OpenBodyInput(ResponseState& state, std::string& body, size_t preferred, const ResponseLimits& limits) {
  switch (state.phase) {
    case ResponsePhase::kBodyByLength:
      return Grow(state, body, static_cast<size_t>(std::min<uint64_t>(state.body_left, preferred)),
                  limits.max_body_bytes);
    case ResponsePhase::kBodyUntilClose: {
      // One byte beyond the cap is room enough to see that the body is too large.
      const size_t end = DataEnd(state, body);
      const uint64_t to_cap = limits.max_body_bytes - std::min<uint64_t>(limits.max_body_bytes, end);
      return Grow(state, body, static_cast<size_t>(std::min<uint64_t>(to_cap + 1, preferred)), limits.max_body_bytes);
    }
    case ResponsePhase::kBodyChunked:
      return ChunkedRoom(state, body, preferred, limits.max_body_bytes);
    default:
      return {};
  }
}

ParseStep CloseBodyInput(ResponseState& state, std::string& body, BodyRoom room, size_t received,
                         const ResponseLimits& limits) {
  received = std::min(received, room.size);
  // Nothing received: the peer may have closed, and the caller then wants the body as it is.
  const bool more_may_come = received > 0;
  switch (state.phase) {
    case ResponsePhase::kBodyByLength:
      state.body_left -= received;
      if (state.body_left == 0) state.phase = ResponsePhase::kDone;
      Keep(state, body, room, received, more_may_come && state.body_left > 0);
      return {state.body_left == 0 ? ParseStatus::kDone : ParseStatus::kNeedMore, received};
    case ResponsePhase::kBodyUntilClose:
      if (room.offset + received > limits.max_body_bytes) return Fail(state, "body larger than the limit", received);
      Keep(state, body, room, received, more_may_come);
      return {ParseStatus::kNeedMore, received};
    case ResponsePhase::kBodyChunked: {
      size_t kept = 0;
      const ParseStep step = DecodeChunkedInPlace(state.chunked, body.data() + room.offset, received, &kept, limits);
      Keep(state, body, room, kept, more_may_come && step.status == ParseStatus::kNeedMore);
      if (step.status == ParseStatus::kError) return Fail(state, state.chunked.error, step.consumed);
      if (step.status == ParseStatus::kDone) state.phase = ResponsePhase::kDone;
      return step;
    }
    default:
      Keep(state, body, room, 0, false);
      return {state.phase == ResponsePhase::kError ? ParseStatus::kError : ParseStatus::kDone, 0};
  }
}

}  // namespace tarsel::http
