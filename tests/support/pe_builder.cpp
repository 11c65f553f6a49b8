#include "support/pe_builder.h"

namespace tarsel::test {

void Put16(std::string& bytes, size_t at, uint32_t value) {
  if (bytes.size() < at + 2) bytes.resize(at + 2);
  bytes[at] = static_cast<char>(value & 0xFF);
  bytes[at + 1] = static_cast<char>(value >> 8 & 0xFF);
}

void Put32(std::string& bytes, size_t at, uint32_t value) {
  Put16(bytes, at, value & 0xFFFF);
  Put16(bytes, at + 2, value >> 16);
}

BuiltPe BuildPe(uint16_t a, uint16_t b, uint16_t c, uint16_t d, const PeLayout& layout) {
  std::string pe(0x40, '\0');
  pe[0] = 'M';
  pe[1] = 'Z';
  Put32(pe, 0x3C, kPeHeaderOffset);
  pe.resize(kPeHeaderOffset, '\0');
  pe += std::string("PE\0\0", 4);
  const uint16_t sections = layout.second_section_first ? 2 : 1;
  const size_t directories = layout.pe32_plus ? 112 : 96;
  const size_t optional_size = directories + 16 * 8;
  Put16(pe, kPeHeaderOffset + 4, layout.pe32_plus ? 0x8664 : 0x14C);
  Put16(pe, kPeHeaderOffset + 6, sections);
  Put16(pe, kPeHeaderOffset + 20, static_cast<uint32_t>(optional_size));
  pe.resize(kPeOptionalHeaderOffset + optional_size, '\0');
  Put16(pe, kPeOptionalHeaderOffset, layout.pe32_plus ? 0x20B : 0x10B);
  Put32(pe, kPeOptionalHeaderOffset + directories - 4, 16);

  // The resource tree: type, name, language, data entry, then the record itself.
  std::string tree(0x58, '\0');
  Put16(tree, 0x0E, 1);
  Put32(tree, 0x10, layout.resource_type);
  Put32(tree, 0x14, 0x80000000u | 0x18);
  Put16(tree, 0x18 + 0x0E, 1);
  Put32(tree, 0x28, 1);
  Put32(tree, 0x2C, 0x80000000u | 0x30);
  Put16(tree, 0x30 + 0x0E, 1);
  Put32(tree, 0x40, 0x0804);
  Put32(tree, 0x44, 0x48);
  std::string record(92, '\0');
  Put16(record, 0, 92);
  Put16(record, 2, 52);
  const std::u16string key = u"VS_VERSION_INFO";
  for (size_t i = 0; i < key.size(); ++i) Put16(record, 6 + 2 * i, key[i]);
  Put32(record, 40, 0xFEEF04BDu);
  Put32(record, 44, 0x00010000u);
  Put32(record, 48, static_cast<uint32_t>(a) << 16 | b);
  Put32(record, 52, static_cast<uint32_t>(c) << 16 | d);
  Put32(tree, 0x48, kPeResourceRva + 0x58);
  Put32(tree, 0x4C, static_cast<uint32_t>(record.size()));
  tree += record;

  const size_t resource_directory = kPeOptionalHeaderOffset + directories + 2 * 8;
  Put32(pe, resource_directory, kPeResourceRva);
  Put32(pe, resource_directory + 4, static_cast<uint32_t>(tree.size()));
  const size_t table = kPeOptionalHeaderOffset + optional_size;
  pe.resize(table + sections * 40, '\0');
  const size_t resource_offset = 2 * kPeFileAlignment;
  const auto section = [&](size_t index, const char* name, uint32_t rva, uint32_t size, uint32_t offset) {
    const size_t at = table + index * 40;
    pe.replace(at, 5, name, 5);
    Put32(pe, at + 8, size);
    Put32(pe, at + 12, rva);
    Put32(pe, at + 16, size);
    Put32(pe, at + 20, offset);
  };
  if (layout.second_section_first) {
    section(0, ".text", 0x1000, kPeFileAlignment, kPeFileAlignment);
    section(1, ".rsrc", kPeResourceRva, kPeFileAlignment, static_cast<uint32_t>(resource_offset));
  } else {
    section(0, ".rsrc", kPeResourceRva, kPeFileAlignment, static_cast<uint32_t>(resource_offset));
  }
  pe.resize(resource_offset, '\0');
  pe += tree;
  pe.resize(resource_offset + kPeFileAlignment, '\0');
  return {pe, resource_offset, resource_offset + 0x58};
}

}  // namespace tarsel::test
