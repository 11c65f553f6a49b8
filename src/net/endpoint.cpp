#include "net/endpoint.h"

#include <stdexcept>

namespace tarsel::net {
namespace {

bool IsHostCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_';
}

}  // namespace

Endpoint ParseEndpoint(std::string_view host_port) {
  const size_t colon = host_port.find(':');
  const std::string_view host = host_port.substr(0, colon);
  if (host.empty()) throw std::invalid_argument("host address '" + std::string(host_port) + "' names no host");
  for (char c : host)
    if (!IsHostCharacter(c))
      throw std::invalid_argument("host address '" + std::string(host_port) +
                                  "' holds a character a host name cannot have");
  Endpoint endpoint{std::string(host), 80};
  if (colon == std::string_view::npos) return endpoint;
  const std::string_view port = host_port.substr(colon + 1);
  unsigned value = 0;
  bool valid = !port.empty() && port.size() <= 5;
  for (char c : port) {
    if (c < '0' || c > '9') valid = false;
    if (valid) value = value * 10 + static_cast<unsigned>(c - '0');
  }
  if (!valid || value == 0 || value > 65535)
    throw std::invalid_argument("host address '" + std::string(host_port) + "' has no valid port (1-65535)");
  endpoint.port = static_cast<uint16_t>(value);
  return endpoint;
}

}  // namespace tarsel::net
