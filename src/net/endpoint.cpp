#include "net/endpoint.h"

#include <stdexcept>

namespace tarsel::net {
namespace {

constexpr std::string_view kHttpsPrefix = "https://";

bool IsHostCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_';
}

bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    const char c = text[i] >= 'A' && text[i] <= 'Z' ? static_cast<char>(text[i] - 'A' + 'a') : text[i];
    if (c != prefix[i]) return false;
  }
  return true;
}

}  // namespace

uint16_t DefaultPort(Scheme scheme) { return scheme == Scheme::kHttps ? 443 : 80; }

Endpoint ParseEndpoint(std::string_view address) {
  Endpoint endpoint;
  std::string_view host_port = address;
  if (StartsWithIgnoringCase(address, kHttpsPrefix)) {
    endpoint.scheme = Scheme::kHttps;
    host_port.remove_prefix(kHttpsPrefix.size());
  }
  // "http://host" included: a bare host is what plain HTTP is written as, so any other scheme is a mistake.
  if (host_port.find("://") != std::string_view::npos)
    throw std::invalid_argument("host address '" + std::string(address) +
                                "' names a scheme other than https:// (plain HTTP is the host alone)");
  endpoint.port = DefaultPort(endpoint.scheme);
  const size_t colon = host_port.find(':');
  const std::string_view host = host_port.substr(0, colon);
  if (host.empty()) throw std::invalid_argument("host address '" + std::string(address) + "' names no host");
  for (char c : host)
    if (!IsHostCharacter(c))
      throw std::invalid_argument("host address '" + std::string(address) +
                                  "' holds a character a host name cannot have");
  endpoint.host = std::string(host);
  if (colon == std::string_view::npos) return endpoint;
  const std::string_view port = host_port.substr(colon + 1);
  unsigned value = 0;
  bool valid = !port.empty() && port.size() <= 5;
  for (char c : port) {
    if (c < '0' || c > '9') valid = false;
    if (valid) value = value * 10 + static_cast<unsigned>(c - '0');
  }
  if (!valid || value == 0 || value > 65535)
    throw std::invalid_argument("host address '" + std::string(address) + "' has no valid port (1-65535)");
  endpoint.port = static_cast<uint16_t>(value);
  return endpoint;
}

}  // namespace tarsel::net
