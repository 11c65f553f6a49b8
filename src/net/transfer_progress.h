// How far the body of a running transfer has come, for a player who watches a long download.
#pragma once

#include <cstdint>
#include <optional>

namespace tarsel::net {

// Up to date whenever the pump is called.
struct TransferProgress {
  uint64_t body_bytes = 0;              // of the body received so far
  std::optional<uint64_t> body_length;  // as the head announced it; none for a body in chunks or until the close
};

}  // namespace tarsel::net
