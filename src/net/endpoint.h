// The host a client talks to, as its setting names it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tarsel::net {

struct Endpoint {
  std::string host;
  uint16_t port = 80;
};

// "host" or "host:port" (port 1-65535). Throws std::invalid_argument for anything else.
Endpoint ParseEndpoint(std::string_view host_port);

}  // namespace tarsel::net
