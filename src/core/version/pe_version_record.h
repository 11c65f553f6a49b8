// The fixed file version in a Windows executable's version record, read from the file's bytes. The Windows
// launcher reads its own version and that of a downloaded release this one way, so that the two can be compared.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace tarsel {

// The two 32-bit halves of VS_FIXEDFILEINFO's file version.
struct FixedFileVersion {
  uint32_t ms = 0;
  uint32_t ls = 0;
  bool operator==(const FixedFileVersion&) const = default;
};

// The file version of the version record (resource type 16, name 1 or else the first, its first language) of
// the PE image `file` (PE32 or PE32+). nullopt when the bytes are not such an image, hold no version record, or
// do not hold every section's data whole (a truncated download); never reads outside `file`.
std::optional<FixedFileVersion> ReadPeFileVersion(std::string_view file);

}  // namespace tarsel
