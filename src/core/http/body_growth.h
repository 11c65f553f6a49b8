// How a body of unknown size (chunked, or running until the close) grows its storage. std::string alone
// doubles, copying the whole body at each step; growing fourfold copies a third as much, and the part
// not yet written costs address space only. Where the address space cannot give that much (a 32-bit
// process with a large body), the body grows by what it needs instead.
#pragma once

#include <algorithm>
#include <cstdint>
#include <new>
#include <string>

namespace tarsel::http {

inline void ReserveForGrowth(std::string& body, size_t needed, uint64_t cap) {
  if (needed <= body.capacity()) return;
  constexpr size_t kGrowthFactor = 4;
  const uint64_t generous = std::max<uint64_t>(needed, std::min<uint64_t>(cap, uint64_t{body.capacity()} * kGrowthFactor));
  try {
    body.reserve(static_cast<size_t>(std::min<uint64_t>(generous, SIZE_MAX / 2)));
  } catch (const std::bad_alloc&) {
    body.reserve(needed);
  }
}

}  // namespace tarsel::http
