// How a body of unknown size (chunked, or running until the close) grows its storage: fourfold, up to the
// limit on the body. Where realloc remaps (see body_buffer.h) growing costs no copy whatever the factor; where
// it copies (the Windows heap), fourfold copies a third as much as doubling. The part not yet written costs
// address space only. Where the address space cannot give that much (a 32-bit process with a large body), the
// body grows by what it needs instead.
#pragma once

#include <algorithm>
#include <cstdint>
#include <new>

#include "core/http/body_buffer.h"

namespace tarsel::http {

inline void ReserveForGrowth(BodyBuffer& body, size_t needed, uint64_t cap) {
  if (needed <= body.capacity()) return;
  constexpr size_t kGrowthFactor = 4;
  const uint64_t generous =
      std::max<uint64_t>(needed, std::min<uint64_t>(cap, uint64_t{body.capacity()} * kGrowthFactor));
  try {
    body.Reserve(static_cast<size_t>(std::min<uint64_t>(generous, SIZE_MAX / 2)));
  } catch (const std::bad_alloc&) {
    body.Reserve(needed);
  }
}

}  // namespace tarsel::http
