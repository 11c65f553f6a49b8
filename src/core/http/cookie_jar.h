// Cookies set by the download host, kept in memory for the client's life and sent back on later
// requests whose URL they match (RFC 6265 storage and matching rules). A cookie marked Secure is taken and sent
// over a secure channel (HTTPS) only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/http/cookie_date.h"

namespace tarsel::http {

struct Cookie {
  std::string name;
  std::string value;
  std::string domain;  // lower-case
  std::string path;
  bool host_only = true;              // no Domain attribute: only the host that set it
  bool secure_only = false;           // Secure attribute: only over a secure channel
  std::optional<CookieTime> expires;  // none: lives as long as the jar
  uint64_t created = 0;               // order of creation, for the order of the Cookie header
};

class CookieJar {
 public:
  // Far more than one host ever sets; a flood of cookies evicts the oldest instead of growing the header.
  static constexpr size_t kMaxCookies = 64;
  // Name and value together; longer ones are dropped, as browsers do.
  static constexpr size_t kMaxCookieBytes = 4096;

  // Takes one Set-Cookie value received for a request to `request_host` (any case) and `request_target`, over a
  // secure channel or not. An invalid or foreign cookie is ignored, and so is a Secure one that came over a
  // channel that is not; an expired one removes the stored cookie it names.
  void Store(std::string_view set_cookie, std::string_view request_host, std::string_view request_target,
             CookieTime now, bool secure_channel = false);

  // "name=value; name2=value2" for a request to that host and target, longer paths first; empty when none match.
  // Secure cookies match only a request over a secure channel.
  std::string HeaderFor(std::string_view request_host, std::string_view request_target, CookieTime now,
                        bool secure_channel = false) const;

  const std::vector<Cookie>& cookies() const { return cookies_; }

 private:
  std::vector<Cookie> cookies_;
  uint64_t next_created_ = 0;
};

}  // namespace tarsel::http
