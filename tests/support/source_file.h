// Files of the source tree, as the test program that runs on this platform names them.
#pragma once

#include <filesystem>
#include <string>

namespace tarsel::test {

// `relative` (for example "tests/keys/release-test-public.pem") in the source tree.
std::filesystem::path SourceFile(const std::string& relative);

}  // namespace tarsel::test
