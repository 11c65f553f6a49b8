// Version texts and the rule that decides whether the download host offers a newer launcher.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace tarsel {

// A part of a version text that is not an integer. what() is the player-facing message
// (UTF-8, Chinese) and quotes the part.
class VersionConversionError : public std::runtime_error {
 public:
  explicit VersionConversionError(std::string part);
  const std::string& part() const { return part_; }

 private:
  std::string part_;
};

// Cuts a version text into parts: at ".", CR and LF; blanks and line breaks at the start of a part
// are skipped; empty parts are dropped; a ' or " opens a stretch (closed by the same mark) in which
// "." does not cut, and the marks stay in the part. A NUL ends the text.
std::vector<std::string> SplitVersionParts(std::string_view text);

// A signed 32-bit integer: optional "+" or "-", then decimal digits (leading zeros allowed, value in
// range) or a hexadecimal prefix ("$", "x", "X", "0x", "0X") and hex digits whose value fits in 32 bits,
// taken as a signed 32-bit value. Anything else gives nullopt.
std::optional<int32_t> ParseInt32(std::string_view part);

// True when `remote` names a newer launcher than `local`. Texts with different part counts, or no parts,
// never call for an update. Parts are compared position by position, the local part converted before the
// remote one; the first position whose numbers differ decides, and nothing after it is converted, so a
// newer launcher is never "updated" to an older one. Throws VersionConversionError for a part it has to
// convert that is not an integer.
bool NeedUpdate(std::string_view local, std::string_view remote);

// True when `a` and `b` name the same version by the same rule: as many parts, each the same number ("1.0.0.03"
// is 1.0.0.3). Never throws: a part that does not convert makes the versions differ.
bool SameVersion(std::string_view a, std::string_view b);

// "a.b.c.d" from the four 16-bit numbers of a fixed file version.
std::string FormatFileVersion(uint32_t version_ms, uint32_t version_ls);

}  // namespace tarsel
