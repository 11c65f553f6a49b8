// The parts of a web address that decide where it leads: its scheme and the host and port it reaches. Read the
// way a browser reads it, so that what the launcher checks is the host the browser will really ask.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarsel {

// A host and a port, the host in lower case (an IPv6 literal keeps its brackets: "[::1]").
struct HostPort {
  std::string host;
  uint16_t port = 0;
  friend bool operator==(const HostPort&, const HostPort&) = default;
};

struct WebAddress {
  std::string scheme;  // lower case, without the ":"
  HostPort reaches;    // port: the one written, else the scheme's own (80 for http, 443 for https, 0 for others)
};

// The scheme and the host an address reaches, for addresses of the form scheme://[user-info@]host[:port]...;
// nothing for any other form (data:, about:, javascript:, a relative address) and for an authority a browser
// might read otherwise than this reader does (control characters, blanks, escapes, a malformed port or IPv6
// literal). Refusing those costs nothing: no game site has such an address.
std::optional<WebAddress> ReadWebAddress(std::string_view url);

// "host" or "host:port" (an IPv6 literal in brackets); the port defaults to `default_port`. Nothing when the
// text is not one.
std::optional<HostPort> ReadHostPort(std::string_view text, uint16_t default_port);

// A list of host[:port] separated by commas or blanks; throws std::invalid_argument naming the first entry that
// is not one. An empty text gives an empty list.
std::vector<HostPort> ReadHostList(std::string_view text, uint16_t default_port);

}  // namespace tarsel
