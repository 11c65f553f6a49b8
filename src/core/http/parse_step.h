// What one call of a streaming decoder reports. Decoders take any split of their input: a call
// consumes what it can and says whether it needs more, has finished, or found the input broken.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tarsel::http {

enum class ParseStatus : uint8_t { kNeedMore, kDone, kError };

struct ParseStep {
  ParseStatus status = ParseStatus::kNeedMore;
  size_t consumed = 0;  // bytes of the input taken; on kDone the rest belongs to whatever follows
};

// Bounds on what a response may make the client hold. Anything larger is an error, not a truncation.
struct ResponseLimits {
  size_t max_header_bytes = 64 * 1024;  // a header block (and, for chunked bodies, the trailer block)
  uint64_t max_body_bytes = uint64_t{512} * 1024 * 1024;
};

}  // namespace tarsel::http
