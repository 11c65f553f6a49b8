// pe_file_version: prints the fixed file version of a Windows executable ("1.0.0.3"), read from its bytes, so
// that the release scripts can refuse to publish a file as a version it is not.
//
//   pe_file_version brevik.exe
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "core/version/pe_version.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: pe_file_version <windows executable>\n";
    return 2;
  }
  std::ifstream in(std::filesystem::path(argv[1]), std::ios::binary);
  if (!in) {
    std::cerr << "pe_file_version: cannot open " << argv[1] << "\n";
    return 1;
  }
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) {
    std::cerr << "pe_file_version: cannot read " << argv[1] << "\n";
    return 1;
  }
  const tarsel::PeFileVersion read = tarsel::ReadPeFileVersion(bytes);
  if (!read.parts) {
    std::cerr << "pe_file_version: " << argv[1] << ": " << tarsel::DescribePeVersionProblem(read.problem) << "\n";
    return 1;
  }
  std::cout << tarsel::PeVersionText(*read.parts) << "\n";
  return 0;
}
