// The "Expires" date of a cookie, read the forgiving way browsers read it (the cookie-date
// algorithm of RFC 6265, 5.1.1): tokens in any order, two-digit years, any weekday text.
#pragma once

#include <chrono>
#include <optional>
#include <string_view>

namespace tarsel::http {

using CookieTime = std::chrono::sys_seconds;

// nullopt for a text that names no valid date and time (the attribute is then ignored).
std::optional<CookieTime> ParseCookieDate(std::string_view text);

}  // namespace tarsel::http
