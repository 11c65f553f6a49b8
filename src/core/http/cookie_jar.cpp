/*
 * Keeps cookies from Set-Cookie values and writes the Cookie header for later requests. Store
 * reads the name and value, then the attributes, and only afterwards looks for a held cookie with
 * the same name, domain and path to replace or remove. HeaderFor picks by expiry, channel, domain
 * and path, then sorts. Both lower-case the host first, because the domain comparisons are
 * case-sensitive, and both take the current time from the caller.
 */
#include "core/http/cookie_jar.h"

#include <algorithm>
#include <limits>

#include "core/http/ascii_text.h"
#include "core/http/cookie_match.h"

namespace tarsel::http {
namespace {

bool HasControlCharacter(std::string_view text) {
  return std::any_of(text.begin(), text.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return (byte < 0x20 && c != '\t') || byte == 0x7F;
  });
}

// Max-Age: an optional "-" and digits; anything else ignores the attribute.
std::optional<int64_t> ParseMaxAge(std::string_view text) {
  if (text.empty()) return std::nullopt;
  const bool negative = text.front() == '-';
  if (negative) text.remove_prefix(1);
  // A lone "-" is caught by the emptiness test here, since all_of accepts an empty range.
  if (text.empty() || !std::all_of(text.begin(), text.end(), IsDigit)) return std::nullopt;
  // Past a few thousand years every value means "never", so long numbers are cut instead of overflowing.
  constexpr int64_t kLongest = int64_t{100'000} * 365 * 24 * 3600;
  int64_t seconds = 0;
  for (char c : text) {
    seconds = seconds * 10 + (c - '0');
    // The cut comes while seconds is at most ten times the limit plus nine, well inside 64 bits;
    // the digits left over were already checked above.
    if (seconds > kLongest) {
      seconds = kLongest;
      break;
    }
  }
  return negative ? -seconds : seconds;
}

}  // namespace

void CookieJar::Store(std::string_view set_cookie, std::string_view request_host, std::string_view request_target,
                      CookieTime now, bool secure_channel) {
  const size_t first_semicolon = set_cookie.find(';');
  const std::string_view pair = set_cookie.substr(0, first_semicolon);
  const size_t equals = pair.find('=');
  if (equals == std::string_view::npos) return;
  const std::string_view name = TrimBlanks(pair.substr(0, equals));
  const std::string_view value = TrimBlanks(pair.substr(equals + 1));
  if (name.empty() || HasControlCharacter(name) || HasControlCharacter(value)) return;
  if (name.size() + value.size() > kMaxCookieBytes) return;

  const std::string host = ToLowerAscii(request_host);
  Cookie cookie;
  cookie.name = name;
  cookie.value = value;
  cookie.domain = host;
  // A default that holds unless a Path attribute replaces it: a cookie from /files/a.zip?x=1 gets
  // the path /files.
  cookie.path = DefaultCookiePath(PathWithoutQuery(request_target));
  std::optional<CookieTime> expires_attribute;
  std::optional<int64_t> max_age_attribute;
  std::string_view attributes = first_semicolon == std::string_view::npos ? "" : set_cookie.substr(first_semicolon + 1);
  // A later Expires, Max-Age, Domain or Path overrides an earlier one, but a date or age that does
  // not parse leaves the earlier value standing, as does an empty Domain.
  while (!attributes.empty()) {
    const size_t semicolon = attributes.find(';');
    const std::string_view attribute = attributes.substr(0, semicolon);
    attributes = semicolon == std::string_view::npos ? "" : attributes.substr(semicolon + 1);
    const size_t eq = attribute.find('=');
    const std::string_view key = TrimBlanks(attribute.substr(0, eq));
    const std::string_view argument = eq == std::string_view::npos ? "" : TrimBlanks(attribute.substr(eq + 1));
    if (EqualsIgnoreCase(key, "Expires")) {
      if (auto when = ParseCookieDate(argument)) expires_attribute = when;
    } else if (EqualsIgnoreCase(key, "Max-Age")) {
      if (auto seconds = ParseMaxAge(argument)) max_age_attribute = seconds;
    } else if (EqualsIgnoreCase(key, "Domain")) {
      std::string_view domain = argument;
      // Domain=.Example.com ends up as example.com; HeaderFor then sends the cookie to that host
      // and to names ending in ".example.com".
      if (!domain.empty() && domain.front() == '.') domain.remove_prefix(1);
      if (domain.empty()) continue;
      const std::string lower = ToLowerAscii(domain);
      // A cookie for a domain the host does not belong to is refused outright.
      if (!DomainMatches(host, lower)) return;
      cookie.domain = lower;
      cookie.host_only = false;
    } else if (EqualsIgnoreCase(key, "Path")) {
      cookie.path = !argument.empty() && argument.front() == '/' ? std::string(argument)
                                                                 : DefaultCookiePath(PathWithoutQuery(request_target));
    } else if (EqualsIgnoreCase(key, "Secure")) {
      // A cookie meant for secure channels that came over plain HTTP was never the host's to give (RFC 6265bis).
      if (!secure_channel) return;
      cookie.secure_only = true;
    }
  }
  // Max-Age wins over Expires wherever each stood. Zero or less gives the earliest time there is,
  // so the cookie counts as expired below and deletes its stored namesake.
  if (max_age_attribute) {
    cookie.expires = *max_age_attribute <= 0 ? CookieTime::min() : now + std::chrono::seconds{*max_age_attribute};
  } else if (expires_attribute) {
    cookie.expires = expires_attribute;
  }

  // This has to wait for the attribute loop, because Domain and Path are part of what identifies a
  // cookie.
  auto same = std::find_if(cookies_.begin(), cookies_.end(), [&](const Cookie& held) {
    return held.name == cookie.name && held.domain == cookie.domain && held.path == cookie.path;
  });
  const bool expired = cookie.expires && *cookie.expires <= now;
  if (same != cookies_.end()) {
    if (expired) {
      cookies_.erase(same);
      return;
    }
    cookie.created = same->created;  // a replaced cookie keeps its place in the header
    *same = std::move(cookie);
    return;
  }
  if (expired) return;
  cookie.created = next_created_++;
  // Eviction comes before the insertion, so the jar holds at most kMaxCookies. The smallest
  // created number marks the oldest cookie; replacing a cookie does not make it younger.
  if (cookies_.size() >= kMaxCookies) {
    cookies_.erase(std::min_element(cookies_.begin(), cookies_.end(),
                                    [](const Cookie& a, const Cookie& b) { return a.created < b.created; }));
  }
  cookies_.push_back(std::move(cookie));
}

std::string CookieJar::HeaderFor(std::string_view request_host, std::string_view request_target, CookieTime now,
                                 bool secure_channel) const {
  const std::string host = ToLowerAscii(request_host);
  const std::string_view path = PathWithoutQuery(request_target);
  std::vector<const Cookie*> matching;
  for (const auto& cookie : cookies_) {
    // Expired cookies are passed over but stay in the jar, since this method is const; they go
    // when Store replaces, removes or evicts them.
    if (cookie.expires && *cookie.expires <= now) continue;
    if (cookie.secure_only && !secure_channel) continue;
    const bool domain_ok = cookie.host_only ? host == cookie.domain : DomainMatches(host, cookie.domain);
    if (domain_ok && PathMatches(path, cookie.path)) matching.push_back(&cookie);
  }
  std::stable_sort(matching.begin(), matching.end(), [](const Cookie* a, const Cookie* b) {
    if (a->path.size() != b->path.size()) return a->path.size() > b->path.size();
    return a->created < b->created;
  });
  std::string header;
  for (const Cookie* cookie : matching) {
    if (!header.empty()) header += "; ";
    header.append(cookie->name).append("=").append(cookie->value);
  }
  return header;
}

}  // namespace tarsel::http
