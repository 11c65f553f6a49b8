// Which request URLs a cookie belongs to: domain-match, path-match and the default path (RFC 6265, 5.1.3, 5.1.4).
#pragma once

#include <string>
#include <string_view>

namespace tarsel::http {

// Both arguments lower-case. Identical, or `host` ends in "." + `domain` and is not an IP address.
bool DomainMatches(std::string_view host, std::string_view domain);

// Identical, or `cookie_path` is a prefix of `request_path` ending at a "/" of either.
bool PathMatches(std::string_view request_path, std::string_view cookie_path);

// The directory of the request path: up to, not including, its last "/" ("/" at the least).
std::string DefaultCookiePath(std::string_view request_path);

// The path of a request target, without its query.
std::string_view PathWithoutQuery(std::string_view target);

}  // namespace tarsel::http
