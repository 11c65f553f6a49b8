#include "support/source_file.h"
#include "support/win/wine_paths.h"

namespace tarsel::test {

// The tree lies on this machine's file system, which Wine shows as drive Z:.
std::filesystem::path SourceFile(const std::string& relative) {
  return WinePath(std::string(TARSEL_SOURCE_DIR) + "/" + relative);
}

}  // namespace tarsel::test
