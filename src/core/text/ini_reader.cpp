#include "core/text/ini_reader.h"

#include <optional>

#include "core/text/utf16.h"

namespace tarsel {
namespace {

using Units = std::u16string_view;

// The blanks of the Windows reader: ASCII white space and Ctrl+Z, a DOS file's end mark. Wider Unicode spaces
// (no-break, ideographic) are part of the text.
bool IsBlank(char16_t c) { return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x1A; }

Units Trim(Units text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

char16_t FoldAscii(char16_t c) { return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c - u'A' + u'a') : c; }

bool SameName(Units a, Units b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
  return true;
}

std::u16string Decode(std::string_view bytes) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(bytes[i]); };
  if (bytes.size() >= 2 && ((byte(0) == 0xFF && byte(1) == 0xFE) || (byte(0) == 0xFE && byte(1) == 0xFF))) {
    const bool little_endian = byte(0) == 0xFF;
    std::u16string text;
    for (size_t i = 2; i + 1 < bytes.size(); i += 2) {
      text.push_back(little_endian ? static_cast<char16_t>(byte(i) | (byte(i + 1) << 8))
                                   : static_cast<char16_t>((byte(i) << 8) | byte(i + 1)));
    }
    return text;
  }
  if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
  return Utf8ToUtf16(bytes);
}

// The next line and what is left after it and its line ends.
Units NextLine(Units& rest) {
  size_t end = 0;
  while (end < rest.size() && rest[end] != u'\r' && rest[end] != u'\n') ++end;
  const Units line = rest.substr(0, end);
  while (end < rest.size() && (rest[end] == u'\r' || rest[end] == u'\n')) ++end;
  rest.remove_prefix(end);
  return line;
}

// The section name of a "[name]" line, or nullopt for any other line.
std::optional<Units> SectionName(Units line) {
  if (line.empty() || line.front() != u'[') return std::nullopt;
  const size_t close = line.rfind(u']');
  if (close == Units::npos) return std::nullopt;  // a broken header is read as a key line
  return Trim(line.substr(1, close - 1));
}

// The value of `key` in the first section named `section`; nullopt when there is none (or the key has no "=").
std::optional<Units> FindValue(Units text, Units section, Units key) {
  enum class Where { kBefore, kInside };
  // Keys before any header belong to a section with no name.
  Where where = section.empty() ? Where::kInside : Where::kBefore;
  while (!text.empty()) {
    const Units line = Trim(NextLine(text));
    if (line.empty()) continue;
    if (const auto name = SectionName(line)) {
      // Only the first section of that name is searched.
      if (where == Where::kInside) return std::nullopt;
      if (SameName(*name, section)) where = Where::kInside;
      continue;
    }
    if (where != Where::kInside) continue;
    const size_t equals = line.find(u'=');
    if (!SameName(Trim(line.substr(0, equals)), key)) continue;
    if (equals == Units::npos) return std::nullopt;
    return Trim(line.substr(equals + 1));
  }
  return std::nullopt;
}

}  // namespace

std::string ReadIniValue(std::string_view ini, std::string_view section, std::string_view key, size_t capacity) {
  if (capacity == 0) return {};
  const std::u16string text = Decode(ini);
  const std::u16string wanted_section = Utf8ToUtf16(section);
  const std::u16string wanted_key = Utf8ToUtf16(key);
  const std::optional<Units> found = FindValue(text, Trim(wanted_section), Trim(wanted_key));
  if (!found) return {};

  Units value = *found;
  value = value.substr(0, value.find(u'\0'));
  bool quoted = false;
  if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') && value.back() == value.front()) {
    value.remove_prefix(1);
    quoted = true;
  }
  std::u16string result(value.substr(0, capacity - 1));
  // The closing quote goes whenever the buffer could have held the value that ends in it, whether or not the
  // copy reached it (then the value's last copied unit goes instead, as the Windows reader does).
  if (quoted && capacity >= value.size() && !result.empty()) result.pop_back();
  return Utf16ToUtf8(result);
}

}  // namespace tarsel
