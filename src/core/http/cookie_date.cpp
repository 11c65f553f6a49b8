/*
 * Turns the date text of a cookie into a point in time, in whole seconds. ParseCookieDate cuts the
 * text at delimiters and offers each token to the time, day, month and year readers in that order;
 * the first part still unfilled that accepts the token keeps it. Ranges are checked only once all
 * four parts are there, and a missing or impossible part ends in nullopt.
 */
#include "core/http/cookie_date.h"

#include <array>
#include <cstdint>

#include "core/http/ascii_text.h"

namespace tarsel::http {
namespace {

// The colon (0x3A) is left out so that "10:18:14" stays one token, while the "-" in "09-Jun-2021"
// splits it into three.
bool IsDelimiter(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte == 0x09 || (byte >= 0x20 && byte <= 0x2F) || (byte >= 0x3B && byte <= 0x40) ||
         (byte >= 0x5B && byte <= 0x60) || (byte >= 0x7B && byte <= 0x7E);
}

// 1 to `max_digits` digits at the start of `token`, followed by nothing or by a non-digit.
std::optional<int> LeadingNumber(std::string_view token, size_t min_digits, size_t max_digits, size_t* length) {
  size_t n = 0;
  int value = 0;
  while (n < token.size() && IsDigit(token[n])) {
    // Stops at the digit too many, so "2021" is no day and stays available for the year; this also
    // keeps value far from overflow.
    if (++n > max_digits) return std::nullopt;
    value = value * 10 + (token[n - 1] - '0');
  }
  if (n < min_digits) return std::nullopt;
  if (length != nullptr) *length = n;
  return value;
}

// hms-time = 1*2DIGIT ":" 1*2DIGIT ":" 1*2DIGIT, then anything that does not start with a digit.
bool ParseTime(std::string_view token, int& hour, int& minute, int& second) {
  std::array<int, 3> parts{};
  for (size_t k = 0; k < 3; ++k) {
    size_t length = 0;
    const auto value = LeadingNumber(token, 1, 2, &length);
    if (!value) return false;
    parts[k] = *value;
    token.remove_prefix(length);
    if (k < 2) {
      if (token.empty() || token.front() != ':') return false;
      token.remove_prefix(1);
    }
  }
  hour = parts[0];
  minute = parts[1];
  second = parts[2];
  return true;
}

std::optional<int> ParseMonth(std::string_view token) {
  static constexpr std::array<std::string_view, 12> kMonths = {"jan", "feb", "mar", "apr", "may", "jun",
                                                               "jul", "aug", "sep", "oct", "nov", "dec"};
  if (token.size() < 3) return std::nullopt;
  for (size_t m = 0; m < kMonths.size(); ++m)
    if (EqualsIgnoreCase(token.substr(0, 3), kMonths[m])) return static_cast<int>(m) + 1;
  return std::nullopt;
}

int DaysInMonth(int year, int month) {
  static constexpr std::array<int, 12> kDays = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[static_cast<size_t>(month - 1)];
}

}  // namespace

std::optional<CookieTime> ParseCookieDate(std::string_view text) {
  std::optional<int> day, month, year;
  int hour = 0, minute = 0, second = 0;
  bool found_time = false;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && IsDelimiter(text[i])) ++i;
    const size_t start = i;
    while (i < text.size() && !IsDelimiter(text[i])) ++i;
    const std::string_view token = text.substr(start, i - start);
    if (token.empty()) continue;
    // A token fills one part at most: in "21 Jun 09" the 21 becomes the day, so 09 can only be the
    // year, 2009.
    if (!found_time && ParseTime(token, hour, minute, second)) {
      found_time = true;
    } else if (!day && (day = LeadingNumber(token, 1, 2, nullptr))) {
    } else if (!month && (month = ParseMonth(token))) {
    } else if (!year) {
      year = LeadingNumber(token, 2, 4, nullptr);
    }
  }
  if (!found_time || !day || !month || !year) return std::nullopt;
  // 94 becomes 1994 and 30 becomes 2030; a year changed by the first line is past 69 by then, so
  // the second leaves it alone.
  if (*year >= 70 && *year <= 99) *year += 1900;
  if (*year >= 0 && *year <= 69) *year += 2000;
  if (*year < 1601 || hour > 23 || minute > 59 || second > 59) return std::nullopt;
  // Must come before the conversion below, which would turn 31 February into a day in March
  // instead of failing.
  if (*day < 1 || *day > DaysInMonth(*year, *month)) return std::nullopt;
  const std::chrono::year_month_day date{std::chrono::year{*year}, std::chrono::month{static_cast<unsigned>(*month)},
                                         std::chrono::day{static_cast<unsigned>(*day)}};
  return CookieTime{std::chrono::sys_days{date}} + std::chrono::hours{hour} + std::chrono::minutes{minute} +
         std::chrono::seconds{second};
}

}  // namespace tarsel::http
