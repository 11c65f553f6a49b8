#include "core/version/pe_version_record.h"

#include <array>

namespace tarsel {
namespace {

constexpr uint16_t kPe32Magic = 0x10B;
constexpr uint16_t kPe32PlusMagic = 0x20B;
constexpr uint32_t kResourceDirectoryIndex = 2;
constexpr uint32_t kVersionResourceType = 16;  // RT_VERSION
constexpr uint32_t kVersionResourceName = 1;   // VS_VERSION_INFO
constexpr uint32_t kFixedInfoSignature = 0xFEEF04BD;
constexpr size_t kSectionHeaderSize = 40;
constexpr size_t kFixedInfoSize = 52;
// More entries than any linker writes; a bound that keeps a hostile directory from costing time.
constexpr uint32_t kMaxSections = 96;
constexpr uint32_t kMaxDirectoryEntries = 4096;

// Little-endian reads that fail instead of reading past the end.
class Bytes {
 public:
  explicit Bytes(std::string_view bytes) : bytes_(bytes) {}
  bool Has(uint64_t offset, uint64_t length) const {
    return offset <= bytes_.size() && length <= bytes_.size() - offset;
  }
  std::optional<uint16_t> U16(uint64_t offset) const {
    if (!Has(offset, 2)) return std::nullopt;
    return static_cast<uint16_t>(Byte(offset) | Byte(offset + 1) << 8);
  }
  std::optional<uint32_t> U32(uint64_t offset) const {
    if (!Has(offset, 4)) return std::nullopt;
    return static_cast<uint32_t>(Byte(offset)) | static_cast<uint32_t>(Byte(offset + 1)) << 8 |
           static_cast<uint32_t>(Byte(offset + 2)) << 16 | static_cast<uint32_t>(Byte(offset + 3)) << 24;
  }
  std::string_view Slice(uint64_t offset, uint64_t length) const {
    return Has(offset, length) ? bytes_.substr(offset, length) : std::string_view();
  }

 private:
  uint32_t Byte(uint64_t offset) const { return static_cast<unsigned char>(bytes_[offset]); }
  std::string_view bytes_;
};

struct Section {
  uint32_t virtual_address;
  uint32_t raw_size;
  uint32_t raw_offset;
};

// The image's sections, as the loader would place them, and the file offset of an address in them.
class Image {
 public:
  static std::optional<Image> Open(std::string_view file);

  // The file bytes that the image holds at [rva, rva + length), when they all lie in one section's file data.
  std::optional<uint64_t> FileOffset(uint32_t rva, uint32_t length) const {
    for (uint32_t i = 0; i < section_count_; ++i) {
      const Section& s = sections_[i];
      if (rva < s.virtual_address) continue;
      const uint64_t into = rva - s.virtual_address;
      if (into + length > s.raw_size) continue;
      const uint64_t offset = uint64_t{s.raw_offset} + into;
      if (!file_.Has(offset, length)) return std::nullopt;
      return offset;
    }
    return std::nullopt;
  }
  const Bytes& file() const { return file_; }
  uint32_t resource_rva() const { return resource_rva_; }

 private:
  explicit Image(std::string_view file) : file_(file) {}
  Bytes file_;
  std::array<Section, kMaxSections> sections_{};
  uint32_t section_count_ = 0;
  uint32_t resource_rva_ = 0;
};

std::optional<Image> Image::Open(std::string_view file) {
  Image image(file);
  const Bytes& b = image.file_;
  if (b.Slice(0, 2) != "MZ") return std::nullopt;
  const auto pe = b.U32(0x3C);
  if (!pe || b.Slice(*pe, 4) != std::string_view("PE\0\0", 4)) return std::nullopt;
  const uint64_t file_header = uint64_t{*pe} + 4;
  const auto section_count = b.U16(file_header + 2);
  const auto optional_size = b.U16(file_header + 16);
  if (!section_count || !optional_size || *section_count > kMaxSections) return std::nullopt;
  const uint64_t optional_header = file_header + 20;
  const auto magic = b.U16(optional_header);
  if (!magic || (*magic != kPe32Magic && *magic != kPe32PlusMagic)) return std::nullopt;
  const uint64_t directory_count_at = *magic == kPe32Magic ? 92 : 108;
  const uint64_t directories_at = directory_count_at + 4;
  const auto directory_count = b.U32(optional_header + directory_count_at);
  const uint64_t resource_entry_end = directories_at + 8 * (kResourceDirectoryIndex + 1);
  if (!directory_count || *directory_count <= kResourceDirectoryIndex || resource_entry_end > *optional_size)
    return std::nullopt;
  const auto resource_rva = b.U32(optional_header + directories_at + 8 * kResourceDirectoryIndex);
  if (!resource_rva || *resource_rva == 0) return std::nullopt;
  image.resource_rva_ = *resource_rva;

  const uint64_t sections = optional_header + *optional_size;
  for (uint32_t i = 0; i < *section_count; ++i) {
    const uint64_t at = sections + i * kSectionHeaderSize;
    const auto virtual_address = b.U32(at + 12);
    const auto raw_size = b.U32(at + 16);
    const auto raw_offset = b.U32(at + 20);
    if (!virtual_address || !raw_size || !raw_offset) return std::nullopt;
    // An image cut short is no program, whatever part of it survived.
    if (!b.Has(*raw_offset, *raw_size)) return std::nullopt;
    image.sections_[image.section_count_++] = {*virtual_address, *raw_size, *raw_offset};
  }
  return image;
}

struct DirectoryEntry {
  uint32_t name;    // an id, or (high bit) a name
  uint32_t target;  // (high bit) a subdirectory, else a data entry; offset from the resource directory's start
};

constexpr uint32_t kHighBit = 0x80000000u;

// The entry of the resource directory at `offset` whose id is `id`, or with `id` absent the first entry.
std::optional<DirectoryEntry> FindEntry(const Image& image, uint32_t offset, std::optional<uint32_t> id) {
  const uint32_t rva = image.resource_rva() + offset;
  const auto header = image.FileOffset(rva, 16);
  if (!header) return std::nullopt;
  const uint32_t named = *image.file().U16(*header + 12);
  const uint32_t numbered = *image.file().U16(*header + 14);
  const uint32_t count = named + numbered;
  if (count > kMaxDirectoryEntries) return std::nullopt;
  const auto entries = image.FileOffset(rva + 16, count * 8);
  if (!entries) return std::nullopt;
  for (uint32_t i = 0; i < count; ++i) {
    const DirectoryEntry entry{*image.file().U32(*entries + i * 8), *image.file().U32(*entries + i * 8 + 4)};
    if (!id || entry.name == *id) return entry;
  }
  return std::nullopt;
}

std::optional<uint32_t> Subdirectory(const std::optional<DirectoryEntry>& entry) {
  if (!entry || !(entry->target & kHighBit)) return std::nullopt;
  return entry->target & ~kHighBit;
}

// The key of a VS_VERSIONINFO block, in UTF-16LE with its terminating NUL.
constexpr std::string_view kVersionInfoKey(
    "V\0S\0_\0V\0E\0R\0S\0I\0O\0N\0_\0I\0N\0F\0O\0\0\0", 32);

std::optional<FixedFileVersion> ReadVersionBlock(const Bytes& block) {
  // wLength, wValueLength, wType, the key, then the value on a 32-bit boundary.
  const auto length = block.U16(0);
  const auto value_length = block.U16(2);
  if (!length || !value_length || !block.Has(0, *length)) return std::nullopt;
  if (block.Slice(6, kVersionInfoKey.size()) != kVersionInfoKey) return std::nullopt;
  constexpr uint64_t kValueAt = (6 + kVersionInfoKey.size() + 3) / 4 * 4;
  if (*value_length < kFixedInfoSize || kValueAt + kFixedInfoSize > *length) return std::nullopt;
  if (block.U32(kValueAt) != kFixedInfoSignature) return std::nullopt;
  return FixedFileVersion{*block.U32(kValueAt + 8), *block.U32(kValueAt + 12)};
}

}  // namespace

std::optional<FixedFileVersion> ReadPeFileVersion(std::string_view file) {
  const std::optional<Image> image = Image::Open(file);
  if (!image) return std::nullopt;
  const auto names = Subdirectory(FindEntry(*image, 0, kVersionResourceType));
  if (!names) return std::nullopt;
  auto name = FindEntry(*image, *names, kVersionResourceName);
  if (!name) name = FindEntry(*image, *names, std::nullopt);
  const auto languages = Subdirectory(name);
  if (!languages) return std::nullopt;
  const auto language = FindEntry(*image, *languages, std::nullopt);
  if (!language || (language->target & kHighBit)) return std::nullopt;
  const auto data_entry = image->FileOffset(image->resource_rva() + language->target, 16);
  if (!data_entry) return std::nullopt;
  const uint32_t data_rva = *image->file().U32(*data_entry);
  const uint32_t data_size = *image->file().U32(*data_entry + 4);
  const auto data = image->FileOffset(data_rva, data_size);
  if (!data) return std::nullopt;
  return ReadVersionBlock(Bytes(image->file().Slice(*data, data_size)));
}

}  // namespace tarsel
