// Base64 with the standard alphabet ("A-Z a-z 0-9 + /") and "=" padding.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tarsel {

// The canonical encoding: padded to a multiple of four characters, no line breaks.
std::string EncodeBase64(std::string_view bytes);

// Decodes only the canonical encoding, so that one byte string has exactly one accepted text: the length is a
// multiple of four, "=" appears only as one or two final padding characters, the bits that padding leaves
// unused are zero, and nothing else (no blank, no line break, no URL-safe "-" or "_") is accepted.
// nullopt for anything else. A signature is compared bit for bit, so tolerating variants buys nothing and
// would let two different texts stand for one value.
std::optional<std::string> DecodeBase64(std::string_view text);

}  // namespace tarsel
