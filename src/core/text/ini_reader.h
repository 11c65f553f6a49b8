// One value of an INI text, read by the rules of the Windows profile reader (GetPrivateProfileStringW), so that a
// manifest reads the same on every platform. Reads from a buffer: nothing is written to a file.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tarsel {

// What GetPrivateProfileStringW gives for `section` and `key` with an empty default and a buffer of `capacity`
// UTF-16 units (terminating NUL included), as UTF-8:
// - the text is UTF-16 after a UTF-16 byte order mark (either order), UTF-8 otherwise (a UTF-8 mark is dropped;
//   Windows reads a text without a mark in the system's code page, which agrees for ASCII);
// - lines end at CR or LF; blanks (ASCII white space and Ctrl+Z) around each line are dropped; "[name]" opens a
//   section (up to the line's last "]", blanks around the name dropped); "name=value" is a key, split at the
//   first "=", blanks around the name and before the value dropped; a line without "=" is a key without a value;
// - section and key names compare without regard to ASCII case, after blanks around the asked-for names are
//   dropped; the first section of that name is the only one searched, and its first key of that name counts;
// - one pair of quotes (' or ") around the whole value is removed, the value is cut at a NUL and to
//   capacity - 1 units, and a closing quote goes only when the cut value still reaches it.
// Empty when the section, the key or its value is missing.
std::string ReadIniValue(std::string_view ini, std::string_view section, std::string_view key,
                         size_t capacity = 2048);

}  // namespace tarsel
