// The host a client talks to, as its setting names it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tarsel::net {

enum class Scheme {
  kHttp,   // plain HTTP, as the download host has always been reached
  kHttps,  // the same requests inside TLS
};

// The port a scheme's addresses mean when they name none: 80 for http, 443 for https.
uint16_t DefaultPort(Scheme scheme);

struct Endpoint {
  Scheme scheme = Scheme::kHttp;
  std::string host;
  uint16_t port = 80;
};

// "host", "host:port" (plain HTTP, port 80 when none is named), "https://host" or "https://host:port" (HTTPS, port
// 443 when none is named); the scheme in any case, port 1-65535. Throws std::invalid_argument for anything else.
Endpoint ParseEndpoint(std::string_view address);

}  // namespace tarsel::net
