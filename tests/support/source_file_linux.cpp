/*
 * Prefixes `relative` with the compiled-in source root; existence is not checked.
 */
#include "support/source_file.h"

namespace tarsel::test {

std::filesystem::path SourceFile(const std::string& relative) { return std::string(TARSEL_SOURCE_DIR) + "/" + relative; }

}  // namespace tarsel::test
