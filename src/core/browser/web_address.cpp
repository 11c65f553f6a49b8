#include "core/browser/web_address.h"

#include <algorithm>
#include <stdexcept>

namespace tarsel {
namespace {

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::string LowerCase(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = Lower(c);
  return out;
}

bool IsAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsHex(char c) { return IsDigit(c) || (Lower(c) >= 'a' && Lower(c) <= 'f'); }

bool IsSchemeCharacter(char c) { return IsAlpha(c) || IsDigit(c) || c == '+' || c == '-' || c == '.'; }

// Letters, digits, "-", "." and "_": what host names are made of. Anything else (escapes, blanks, a "\" that a
// browser reads as "/") could make the browser reach another host than the one read here.
bool IsHostNameCharacter(char c) { return IsAlpha(c) || IsDigit(c) || c == '-' || c == '.' || c == '_'; }

std::optional<uint16_t> ReadPort(std::string_view digits) {
  if (digits.empty() || digits.size() > 5) return std::nullopt;
  unsigned value = 0;
  for (char c : digits) {
    if (!IsDigit(c)) return std::nullopt;
    value = value * 10 + static_cast<unsigned>(c - '0');
  }
  if (value > 65535) return std::nullopt;
  return static_cast<uint16_t>(value);
}

uint16_t SchemePort(std::string_view scheme) {
  if (scheme == "http") return 80;
  if (scheme == "https") return 443;
  return 0;
}

}  // namespace

std::optional<HostPort> ReadHostPort(std::string_view text, uint16_t default_port) {
  std::string_view host;
  std::string_view rest;
  if (!text.empty() && text.front() == '[') {
    const size_t close = text.find(']');
    if (close == std::string_view::npos || close < 3) return std::nullopt;
    for (char c : text.substr(1, close - 1))
      if (!IsHex(c) && c != ':' && c != '.') return std::nullopt;
    host = text.substr(0, close + 1);
    rest = text.substr(close + 1);
  } else {
    const size_t colon = text.find(':');
    host = text.substr(0, colon);
    rest = colon == std::string_view::npos ? std::string_view() : text.substr(colon);
    if (host.empty()) return std::nullopt;
    for (char c : host)
      if (!IsHostNameCharacter(c)) return std::nullopt;
  }
  HostPort result{LowerCase(host), default_port};
  if (rest.empty()) return result;
  if (rest.front() != ':') return std::nullopt;
  // "host:" is the scheme's port, as browsers read it.
  if (rest.size() == 1) return result;
  const auto port = ReadPort(rest.substr(1));
  if (!port || *port == 0) return std::nullopt;
  result.port = *port;
  return result;
}

std::optional<WebAddress> ReadWebAddress(std::string_view url) {
  const size_t colon = url.find(':');
  if (colon == std::string_view::npos || colon == 0 || !IsAlpha(url.front())) return std::nullopt;
  for (char c : url.substr(0, colon))
    if (!IsSchemeCharacter(c)) return std::nullopt;
  if (url.substr(colon + 1, 2) != "//") return std::nullopt;
  WebAddress address;
  address.scheme = LowerCase(url.substr(0, colon));
  const std::string_view after = url.substr(colon + 3);
  // The authority ends where the path, the query or the fragment begins; a "\" ends it for a browser too.
  const std::string_view authority = after.substr(0, after.find_first_of("/?#\\"));
  // User-info ("player@", even "game.host@") names nobody the address reaches: the host follows the last "@".
  const size_t at = authority.rfind('@');
  const std::string_view host_port = at == std::string_view::npos ? authority : authority.substr(at + 1);
  auto reaches = ReadHostPort(host_port, SchemePort(address.scheme));
  if (!reaches) return std::nullopt;
  address.reaches = std::move(*reaches);
  return address;
}

std::vector<HostPort> ReadHostList(std::string_view text, uint16_t default_port) {
  std::vector<HostPort> hosts;
  size_t at = 0;
  while (at < text.size()) {
    const size_t end = std::min(text.find_first_of(", \t", at), text.size());
    const std::string_view entry = text.substr(at, end - at);
    if (!entry.empty()) {
      auto host = ReadHostPort(entry, default_port);
      if (!host) throw std::invalid_argument("'" + std::string(entry) + "' is not a host or host:port");
      hosts.push_back(std::move(*host));
    }
    at = end + 1;
  }
  return hosts;
}

}  // namespace tarsel
