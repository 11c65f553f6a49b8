#include "core/http/chunked_decoder.h"

#include <algorithm>
#include <cstring>

#include "core/http/body_growth.h"

namespace tarsel::http {
namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

ParseStep Fail(ChunkedState& state, const char* why, size_t consumed) {
  state.phase = ChunkedPhase::kError;
  state.error = why;
  return {ParseStatus::kError, consumed};
}

// The one state machine behind both entry points; `emit` takes each run of chunk data found in `input`.
template <typename Emit>
ParseStep Decode(ChunkedState& state, std::string_view input, const ResponseLimits& limits, Emit&& emit) {
  size_t i = 0;
  // The size line has ended: a zero size starts the trailer, any other the chunk's data.
  auto end_size_line = [&] {
    state.line_bytes = 0;
    state.size_digits = 0;
    state.phase = state.chunk_size == 0 ? ChunkedPhase::kTrailerStart : ChunkedPhase::kData;
  };
  while (i < input.size()) {
    if (state.phase == ChunkedPhase::kData) {
      const size_t take = static_cast<size_t>(std::min<uint64_t>(state.chunk_size, input.size() - i));
      emit(input.data() + i, take);
      i += take;
      state.chunk_size -= take;
      if (state.chunk_size == 0) state.phase = ChunkedPhase::kDataCr;
      continue;
    }
    const char c = input[i++];
    switch (state.phase) {
      case ChunkedPhase::kSize:
      case ChunkedPhase::kSizeBlank:
      case ChunkedPhase::kExtension:
        if (++state.line_bytes > kMaxChunkLineBytes) return Fail(state, "chunk size line too long", i);
        break;
      case ChunkedPhase::kTrailer:
      case ChunkedPhase::kTrailerStart:
        if (++state.trailer_bytes > limits.max_header_bytes) return Fail(state, "chunked trailer too large", i);
        break;
      default:
        break;
    }
    switch (state.phase) {
      case ChunkedPhase::kSize: {
        const int digit = HexValue(c);
        if (digit >= 0) {
          // 16 hex digits fill 64 bits; the cap check below stops long before that.
          if (++state.size_digits > 16) return Fail(state, "chunk size too large", i);
          state.chunk_size = state.chunk_size * 16 + static_cast<uint64_t>(digit);
          if (state.chunk_size > limits.max_body_bytes - state.body_bytes)
            return Fail(state, "body larger than the limit", i);
          break;
        }
        if (state.size_digits == 0) return Fail(state, "bad chunk size", i);
        state.body_bytes += state.chunk_size;
        if (c == ' ' || c == '\t') {
          state.phase = ChunkedPhase::kSizeBlank;
        } else if (c == ';') {
          state.phase = ChunkedPhase::kExtension;
        } else if (c == '\r') {
          state.phase = ChunkedPhase::kSizeLf;
        } else if (c == '\n') {
          end_size_line();
        } else {
          return Fail(state, "bad chunk size", i);
        }
        break;
      }
      case ChunkedPhase::kSizeBlank:
        if (c == ';') {
          state.phase = ChunkedPhase::kExtension;
        } else if (c == '\r') {
          state.phase = ChunkedPhase::kSizeLf;
        } else if (c == '\n') {
          end_size_line();
        } else if (c != ' ' && c != '\t') {
          return Fail(state, "bad chunk size", i);
        }
        break;
      case ChunkedPhase::kExtension:
        if (c == '\r') {
          state.phase = ChunkedPhase::kSizeLf;
        } else if (c == '\n') {
          end_size_line();
        }
        break;
      case ChunkedPhase::kSizeLf:
        if (c != '\n') return Fail(state, "bad chunk size line end", i);
        end_size_line();
        break;
      case ChunkedPhase::kDataCr:
        if (c == '\r') {
          state.phase = ChunkedPhase::kDataLf;
        } else if (c == '\n') {
          state.phase = ChunkedPhase::kSize;
        } else {
          return Fail(state, "chunk data longer than its size", i);
        }
        break;
      case ChunkedPhase::kDataLf:
        if (c != '\n') return Fail(state, "chunk data longer than its size", i);
        state.phase = ChunkedPhase::kSize;
        break;
      case ChunkedPhase::kTrailerStart:
        if (c == '\r') {
          state.phase = ChunkedPhase::kFinalLf;
        } else if (c == '\n') {
          state.phase = ChunkedPhase::kDone;
          return {ParseStatus::kDone, i};
        } else {
          state.phase = ChunkedPhase::kTrailer;
        }
        break;
      case ChunkedPhase::kTrailer:
        if (c == '\r') {
          state.phase = ChunkedPhase::kTrailerLf;
        } else if (c == '\n') {
          state.phase = ChunkedPhase::kTrailerStart;
        }
        break;
      case ChunkedPhase::kTrailerLf:
        if (c != '\n') return Fail(state, "bad trailer line end", i);
        state.phase = ChunkedPhase::kTrailerStart;
        break;
      case ChunkedPhase::kFinalLf:
        if (c != '\n') return Fail(state, "bad line end after the last chunk", i);
        state.phase = ChunkedPhase::kDone;
        return {ParseStatus::kDone, i};
      case ChunkedPhase::kDone:
        return {ParseStatus::kDone, i - 1};
      case ChunkedPhase::kError:
        return {ParseStatus::kError, i - 1};
      case ChunkedPhase::kData:
        break;  // handled above
    }
  }
  if (state.phase == ChunkedPhase::kDone) return {ParseStatus::kDone, i};
  if (state.phase == ChunkedPhase::kError) return {ParseStatus::kError, i};
  return {ParseStatus::kNeedMore, i};
}

}  // namespace

ParseStep DecodeChunked(ChunkedState& state, std::string_view input, BodyBuffer& body, const ResponseLimits& limits) {
  return Decode(state, input, limits, [&](const char* data, size_t size) {
    ReserveForGrowth(body, body.size() + size, limits.max_body_bytes);
    body.Append(std::string_view(data, size));
  });
}

ParseStep DecodeChunkedInPlace(ChunkedState& state, char* data, size_t size, size_t* kept,
                               const ResponseLimits& limits) {
  char* out = data;
  const ParseStep step = Decode(state, std::string_view(data, size), limits, [&](const char* run, size_t length) {
    // Data already where it belongs (no framing before it in this call) stays put.
    if (run != out) std::memmove(out, run, length);
    out += length;
  });
  *kept = static_cast<size_t>(out - data);
  return step;
}

}  // namespace tarsel::http
