// Shared by the HTTP fuzz targets: cuts an input into pieces chosen by a seed, so that one input
// checks a decoder both whole and in an arbitrary split, which must give the same result.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace tarsel::fuzz {

inline std::vector<std::string_view> SplitBySeed(std::string_view input, uint8_t seed) {
  std::vector<std::string_view> pieces;
  uint32_t state = seed * 2654435761u + 1;
  while (!input.empty()) {
    state = state * 1103515245u + 12345u;
    // Mostly tiny pieces, where boundaries fall inside tokens and line ends; now and then a large one.
    const size_t size = (state >> 16) % 8 == 0 ? (state >> 8) % 4096 + 1 : (state >> 16) % 5 + 1;
    pieces.push_back(input.substr(0, size));
    input.remove_prefix(std::min(size, input.size()));
  }
  return pieces;
}

[[noreturn]] inline void Mismatch() { std::abort(); }

}  // namespace tarsel::fuzz
