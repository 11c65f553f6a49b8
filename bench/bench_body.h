// The body both HTTP benchmarks move: 64 MiB of pseudo-random bytes (nothing a copy could shortcut),
// and its chunked framing.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>

namespace tarsel::bench {

inline constexpr size_t kBodyBytes = size_t{64} * 1024 * 1024;

inline std::string MakeBody() {
  std::string body(kBodyBytes, '\0');
  uint32_t x = 2463534242u;
  for (char& c : body) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    c = static_cast<char>(x);
  }
  return body;
}

// The body in chunks of `chunk` bytes, the last chunk and an empty trailer.
inline std::string ChunkedFraming(const std::string& body, size_t chunk) {
  std::string framed;
  framed.reserve(body.size() + body.size() / chunk * 12 + 64);
  char size[32];
  for (size_t i = 0; i < body.size(); i += chunk) {
    const size_t n = std::min(chunk, body.size() - i);
    std::snprintf(size, sizeof size, "%zx\r\n", n);
    framed.append(size).append(body, i, n).append("\r\n");
  }
  return framed.append("0\r\n\r\n");
}

}  // namespace tarsel::bench
