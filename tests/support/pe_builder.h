// Windows executables built by hand to the PE layout, holding nothing but a version record: for the tests of the
// release tools' version reader and of publishing, which need a Windows file of a given version on Linux.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace tarsel::test {

void Put16(std::string& bytes, size_t at, uint32_t value);
void Put32(std::string& bytes, size_t at, uint32_t value);

// Where the builder puts things, so that tests can change one of them.
constexpr size_t kPeHeaderOffset = 0x80;
constexpr size_t kPeOptionalHeaderOffset = kPeHeaderOffset + 24;
constexpr uint32_t kPeResourceRva = 0x3000;
constexpr size_t kPeFileAlignment = 0x200;

struct PeLayout {
  bool pe32_plus = false;
  uint32_t resource_type = 16;
  bool second_section_first = false;  // a code section before the resources in the table
};

struct BuiltPe {
  std::string bytes;
  size_t resource_offset;  // file offset of the resource tree
  size_t version_offset;   // file offset of VS_VERSIONINFO (92 bytes)
};

// A PE file whose only data is a resource tree with one version record of version a.b.c.d.
BuiltPe BuildPe(uint16_t a, uint16_t b, uint16_t c, uint16_t d, const PeLayout& layout = {});

}  // namespace tarsel::test
