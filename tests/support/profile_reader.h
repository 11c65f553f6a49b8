// The platform's way of reading one value of an INI text, for the table that proves both platforms read a
// manifest alike: the system's own reader on Windows, the portable one on Linux.
#pragma once

#include <string>

namespace tarsel::test {

// The value of `key` in `section` of `ini` with a buffer of `capacity` UTF-16 units, as UTF-8.
std::string ReadProfileValue(const std::string& ini, const std::string& section, const std::string& key,
                             size_t capacity);

}  // namespace tarsel::test
