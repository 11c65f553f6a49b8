#include "core/text/ini_reader.h"
#include "support/profile_reader.h"

namespace tarsel::test {

std::string ReadProfileValue(const std::string& ini, const std::string& section, const std::string& key,
                             size_t capacity) {
  return ReadIniValue(ini, section, key, capacity);
}

}  // namespace tarsel::test
