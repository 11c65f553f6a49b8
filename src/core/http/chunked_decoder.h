// Removes chunked transfer framing from a body as it arrives, in any split.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/http/body_buffer.h"
#include "core/http/parse_step.h"

namespace tarsel::http {

enum class ChunkedPhase : uint8_t {
  kSize,       // hex digits of a chunk size (the zero value: the first size line)
  kSizeBlank,  // blanks after the digits
  kExtension,  // ";name=value" after the size, skipped
  kSizeLf,     // the LF after the size line's CR
  kData,       // chunk data
  kDataCr,     // the line end after chunk data
  kDataLf,
  kTrailerStart,  // start of a trailer line, or of the empty line that ends the body
  kTrailer,       // a trailer field, skipped
  kTrailerLf,
  kFinalLf,  // the LF of the empty line that ends the body
  kDone,
  kError,
};

// Zero-initialise (ChunkedState state{}) before the first byte of the body.
struct ChunkedState {
  ChunkedPhase phase;
  uint8_t size_digits;
  uint16_t line_bytes;  // of the current size line, extension included
  uint64_t chunk_size;  // while reading the size; then what is left of the chunk's data
  uint64_t body_bytes;  // data bytes announced so far
  uint64_t trailer_bytes;
  const char* error;  // what went wrong, once phase is kError
};

// Longest chunk size line accepted (digits, extension and line end).
inline constexpr size_t kMaxChunkLineBytes = 4096;

// Appends the chunk data found in `input` to `body`. kDone once the last chunk and the trailer have
// ended; `consumed` then stops after the final line end. A body that would pass limits.max_body_bytes
// or a trailer block over limits.max_header_bytes is an error.
ParseStep DecodeChunked(ChunkedState& state, std::string_view input, BodyBuffer& body, const ResponseLimits& limits);

// The same over bytes that already lie where the body goes: the chunk data among the `size` bytes at
// `data` is moved to their front, framing dropped, and *kept tells how many bytes of data are there now.
ParseStep DecodeChunkedInPlace(ChunkedState& state, char* data, size_t size, size_t* kept,
                               const ResponseLimits& limits);

}  // namespace tarsel::http
