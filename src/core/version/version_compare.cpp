#include "core/version/version_compare.h"

namespace tarsel {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\r' || c == '\n'; }
bool IsSeparator(char c) { return c == '.' || c == '\0' || c == '\r' || c == '\n' || c == '\'' || c == '"'; }

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

int32_t ConvertOrThrow(const std::string& part) {
  if (auto value = ParseInt32(part)) return *value;
  throw VersionConversionError(part);
}

}  // namespace

VersionConversionError::VersionConversionError(std::string part)
    : std::runtime_error("'" + part + "' 不是有效的整数值"), part_(std::move(part)) {}

std::vector<std::string> SplitVersionParts(std::string_view text) {
  // Reading past the end behaves as a NUL, which ends the text.
  auto at = [&](size_t i) { return i < text.size() ? text[i] : '\0'; };
  std::vector<std::string> parts;
  size_t tail = 0;
  char quote = '\0';
  for (;;) {
    while (IsBlank(at(tail))) ++tail;
    const size_t head = tail;
    for (;;) {
      while ((quote != '\0' && at(tail) != '\0' && at(tail) != quote) || (quote == '\0' && !IsSeparator(at(tail))))
        ++tail;
      const char c = at(tail);
      if (c != '\'' && c != '"') break;
      if (quote == c) {
        quote = '\0';
      } else if (quote == '\0') {
        quote = c;
      }
      ++tail;
    }
    const bool end_of_text = at(tail) == '\0';
    if (tail != head && at(head) != '\0') parts.emplace_back(text.substr(head, tail - head));
    ++tail;
    if (end_of_text) return parts;
  }
}

std::optional<int32_t> ParseInt32(std::string_view part) {
  size_t i = 0;
  bool negative = false;
  if (i < part.size() && (part[i] == '+' || part[i] == '-')) negative = part[i++] == '-';

  size_t digits_start = i;
  bool hex = false;
  if (i < part.size() && (part[i] == '$' || part[i] == 'x' || part[i] == 'X')) {
    hex = true;
    digits_start = i + 1;
  } else if (i + 1 < part.size() && part[i] == '0' && (part[i + 1] == 'x' || part[i + 1] == 'X')) {
    hex = true;
    digits_start = i + 2;
  }
  if (digits_start >= part.size()) return std::nullopt;

  uint64_t value = 0;
  for (size_t k = digits_start; k < part.size(); ++k) {
    const int d = hex ? HexDigit(part[k]) : (part[k] >= '0' && part[k] <= '9' ? part[k] - '0' : -1);
    if (d < 0) return std::nullopt;
    value = value * (hex ? 16 : 10) + static_cast<uint64_t>(d);
    if (value > 0xFFFFFFFFull) return std::nullopt;
  }

  if (hex) {
    // A hexadecimal value is a 32-bit pattern: $FFFFFFFF is -1, and a sign negates the pattern.
    uint32_t bits = static_cast<uint32_t>(value);
    if (negative) bits = 0u - bits;
    return static_cast<int32_t>(bits);
  }
  if (negative) {
    if (value > 2147483648ull) return std::nullopt;
    return static_cast<int32_t>(-static_cast<int64_t>(value));
  }
  if (value > 2147483647ull) return std::nullopt;
  return static_cast<int32_t>(value);
}

bool NeedUpdate(std::string_view local, std::string_view remote) {
  const auto local_parts = SplitVersionParts(local);
  const auto remote_parts = SplitVersionParts(remote);
  if (local_parts.size() != remote_parts.size() || local_parts.empty()) return false;
  for (size_t i = 0; i < local_parts.size(); ++i) {
    const int32_t mine = ConvertOrThrow(local_parts[i]);
    const int32_t offered = ConvertOrThrow(remote_parts[i]);
    if (mine != offered) return mine < offered;
  }
  return false;
}

bool SameVersion(std::string_view a, std::string_view b) {
  const auto a_parts = SplitVersionParts(a);
  const auto b_parts = SplitVersionParts(b);
  if (a_parts.size() != b_parts.size() || a_parts.empty()) return false;
  for (size_t i = 0; i < a_parts.size(); ++i) {
    const auto x = ParseInt32(a_parts[i]);
    const auto y = ParseInt32(b_parts[i]);
    if (!x || !y || *x != *y) return false;
  }
  return true;
}

std::string FormatFileVersion(uint32_t version_ms, uint32_t version_ls) {
  return std::to_string(version_ms >> 16) + "." + std::to_string(version_ms & 0xFFFF) + "." +
         std::to_string(version_ls >> 16) + "." + std::to_string(version_ls & 0xFFFF);
}

}  // namespace tarsel
