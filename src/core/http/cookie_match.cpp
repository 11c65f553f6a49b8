/*
 * Decides whether a cookie belongs to a request, by plain comparisons on host and path. The cookie
 * jar relies on these rules both when it stores a cookie and when it picks cookies to send.
 */
#include "core/http/cookie_match.h"

#include <algorithm>

#include "core/http/ascii_text.h"

namespace tarsel::http {
namespace {

bool LooksLikeIpAddress(std::string_view host) {
  if (host.find(':') != std::string_view::npos) return true;  // IPv6
  return !host.empty() && std::all_of(host.begin(), host.end(), [](char c) { return IsDigit(c) || c == '.'; });
}

}  // namespace

bool DomainMatches(std::string_view host, std::string_view domain) {
  if (host == domain) return true;
  if (domain.empty() || host.size() <= domain.size() || LooksLikeIpAddress(host)) return false;
  // The dot must be there: "badexample.com" ends in "example.com" but does not match it.
  return host.substr(host.size() - domain.size()) == domain && host[host.size() - domain.size() - 1] == '.';
}

bool PathMatches(std::string_view request_path, std::string_view cookie_path) {
  if (request_path == cookie_path) return true;
  if (cookie_path.empty() || request_path.size() < cookie_path.size() ||
      request_path.substr(0, cookie_path.size()) != cookie_path)
    return false;
  // Equal lengths were settled above, so the index lies inside request_path. A cookie for /files
  // matches /files/a but not /files2.
  return cookie_path.back() == '/' || request_path[cookie_path.size()] == '/';
}

std::string DefaultCookiePath(std::string_view request_path) {
  if (request_path.empty() || request_path.front() != '/') return "/";
  const size_t last_slash = request_path.rfind('/');
  if (last_slash == 0) return "/";
  return std::string(request_path.substr(0, last_slash));
}

std::string_view PathWithoutQuery(std::string_view target) { return target.substr(0, target.find_first_of("?#")); }

}  // namespace tarsel::http
