// Every limit of the HTTP client, in one place.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>

namespace tarsel::net {

// Tests shorten them; the program picks them per fetch. Each limit that runs out fails the transfer with a NetworkError that names it. Time spent inside the
// pump (a modal box, say) counts towards the whole-transfer limit but not towards the idle and low-speed
// limits: the socket was not being read meanwhile.
struct HttpLimits {
  // Resolving the host's name and connecting to one of its addresses, together.
  std::chrono::milliseconds connect_timeout{120'000};
  // An address that has not answered this long gets company: the next one is tried beside it (RFC 8305's
  // connection attempt delay).
  std::chrono::milliseconds attempt_delay{250};
  std::chrono::milliseconds pump_interval_while_connecting{125};
  std::chrono::milliseconds read_wait_slice{250};  // longest wait for data between two pump calls
  std::chrono::milliseconds idle_timeout{60'000};  // no byte for this long: the transfer fails
  // The whole Get, from its call to the body's last byte (connecting, and reconnecting when a kept
  // connection turns out closed, included); 0: no limit.
  std::chrono::milliseconds transfer_timeout{0};
  // Too slow to go on: fewer than low_speed_bytes of the response arrived within one period of
  // low_speed_period. Periods are consecutive, not sliding: the first starts when the request starts to
  // go out, each next one when the last has been judged. 0 bytes: no such limit.
  uint64_t low_speed_bytes = 0;
  std::chrono::milliseconds low_speed_period{30'000};
  size_t max_header_bytes = 64 * 1024;
  // The body's size cap: a larger Content-Length fails before any memory is taken for it, a chunked or
  // close-delimited body as soon as it grows past it.
  uint64_t max_body_bytes = uint64_t{512} * 1024 * 1024;
};

}  // namespace tarsel::net
