// ASCII-only text helpers for protocol fields: header names, tokens and cookie attributes are
// case-insensitive in ASCII only, whatever the locale.
#pragma once

#include <string>
#include <string_view>

namespace tarsel::http {

char ToLowerAscii(char c);
std::string ToLowerAscii(std::string_view text);
bool EqualsIgnoreCase(std::string_view a, std::string_view b);
bool IsDigit(char c);
// Optional white space of HTTP: blanks and tabs.
bool IsBlankOrTab(char c);
std::string_view TrimBlanks(std::string_view text);
// Calls `visit` with every element of a comma-separated list, trimmed; empty elements are skipped.
template <typename Visit>
void ForEachListElement(std::string_view list, Visit&& visit) {
  while (!list.empty()) {
    const size_t comma = list.find(',');
    const std::string_view element = TrimBlanks(list.substr(0, comma));
    if (!element.empty()) visit(element);
    if (comma == std::string_view::npos) break;
    list.remove_prefix(comma + 1);
  }
}

}  // namespace tarsel::http
