// UTF-8 and UTF-16 as plain buffers, for the rules that Windows states in UTF-16 code units.
#pragma once

#include <string>
#include <string_view>

namespace tarsel {

// Every ill-formed sequence (a stray continuation byte, a truncated or overlong sequence, a surrogate, a value
// above U+10FFFF) becomes one U+FFFD, as Windows' own conversion does.
std::u16string Utf8ToUtf16(std::string_view utf8);

// An unpaired surrogate becomes U+FFFD.
std::string Utf16ToUtf8(std::u16string_view utf16);

}  // namespace tarsel
