// The fixed file version of a Windows executable, read from its bytes on any platform: the Windows launcher reads
// its own version and that of a downloaded release this one way, and the release tools check that a file carries
// the version they publish it as, without Windows' version functions.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tarsel {

enum class PeVersionProblem {
  kNone,
  kNotPe,            // no MZ header leading to a "PE\0\0" header with an optional header of a known kind
  kNoVersionRecord,  // a well-formed file without a version resource
  kMalformed,        // an offset, size or header that does not lie where it claims to
};

struct PeFileVersion {
  std::optional<std::array<uint16_t, 4>> parts;  // dwFileVersionMS high, low, dwFileVersionLS high, low
  PeVersionProblem problem = PeVersionProblem::kNone;  // kNone exactly when `parts` holds a value
};

// The fixed file version (VS_FIXEDFILEINFO) of the version resource (type 16, name 1 or else the first name,
// first language) of a PE32 or PE32+ file whose every section's data is in the file (not a download cut short). Everything is bounds-checked: any file, cut or changed, gives a reason
// instead of a version. Data after the image (an Authenticode signature) plays no part.
PeFileVersion ReadPeFileVersion(std::string_view file);

// "a.b.c.d", as the launcher renders its own version.
std::string PeVersionText(const std::array<uint16_t, 4>& parts);

// A sentence saying what is wrong, for the tools' messages.
const char* DescribePeVersionProblem(PeVersionProblem problem);

}  // namespace tarsel
