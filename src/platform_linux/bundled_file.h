// Files the program carries inside itself in its GResource bundle (src/app/resources_linux).
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace tarsel {

// The bytes of the bundled file at `path` (for example "/tarsel/skins/foot.png"), valid for the rest of the
// run. Throws std::runtime_error, naming the path, when the bundle does not hold it.
std::span<const uint8_t> BundledFile(const std::string& path);

}  // namespace tarsel
