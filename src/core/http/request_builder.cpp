/*
 * Checks the parts of a GET request and joins them into its text. The checks run before anything
 * is appended, since a line end in the path, host or cookies would start a header of its own.
 */
#include "core/http/request_builder.h"

#include <stdexcept>

namespace tarsel::http {
namespace {

bool IsSafeInRequestLine(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte > 0x20 && byte != 0x7F;
}

// No colon is allowed, so the port can only come from the port argument, and an IPv6 literal is
// refused.
bool IsHostCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_';
}

// Unlike in the request line, blanks and tabs may stand here: "a=1; b=2" needs the blank after its
// semicolon.
bool IsSafeInHeaderValue(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return (byte >= 0x20 && byte != 0x7F) || c == '\t';
}

}  // namespace

std::string BuildGetRequest(std::string_view host, uint16_t port, std::string_view path, std::string_view cookies,
                            uint16_t scheme_port) {
  if (path.empty() || path.front() != '/') throw std::invalid_argument("request path must start with '/'");
  for (char c : path)
    if (!IsSafeInRequestLine(c)) throw std::invalid_argument("request path holds a blank or control character");
  if (host.empty()) throw std::invalid_argument("empty host name");
  for (char c : host)
    if (!IsHostCharacter(c)) throw std::invalid_argument("host name holds a character a host name cannot have");
  for (char c : cookies)
    if (!IsSafeInHeaderValue(c)) throw std::invalid_argument("cookie text holds a control character");

  std::string request;
  request.reserve(160 + path.size() + host.size() + cookies.size());
  request.append("GET ").append(path).append(" HTTP/1.1\r\n");
  request.append("Host: ").append(host);
  // Port 8080 gives "Host: name:8080"; port 443 is written out too unless scheme_port is 443.
  if (port != scheme_port) request.append(":").append(std::to_string(port));
  request.append("\r\n");
  request.append("Accept: text/html, */*\r\n");
  request.append("Accept-Encoding: identity\r\n");
  request.append("User-Agent: Mozilla/3.0 (compatible; Indy Library)\r\n");
  if (!cookies.empty()) {
    request.append("Cookie: ").append(cookies).append("\r\n");
    request.append("Cookie2: $Version=\"1\"\r\n");
  }
  request.append("\r\n");
  return request;
}

}  // namespace tarsel::http
