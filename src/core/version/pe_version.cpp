#include "core/version/pe_version.h"

#include "core/version/version_compare.h"

namespace tarsel {
namespace {

constexpr uint32_t kResourceDirectoryIndex = 2;
constexpr uint32_t kVersionResourceType = 16;  // RT_VERSION
constexpr uint32_t kVersionResourceName = 1;   // VS_VERSION_INFO
constexpr uint32_t kSubdirectoryBit = 0x80000000u;
constexpr uint32_t kFixedInfoSignature = 0xFEEF04BDu;
constexpr size_t kFixedInfoSize = 52;
constexpr std::u16string_view kVersionKey = u"VS_VERSION_INFO";

PeFileVersion Refused(PeVersionProblem problem) { return {std::nullopt, problem}; }

// Little-endian reads that say whether the bytes are there.
class Bytes {
 public:
  explicit Bytes(std::string_view bytes) : bytes_(bytes) {}
  bool Has(size_t at, size_t size) const { return at <= bytes_.size() && size <= bytes_.size() - at; }
  uint16_t U16(size_t at) const { return static_cast<uint16_t>(Byte(at) | Byte(at + 1) << 8); }
  uint32_t U32(size_t at) const { return U16(at) | static_cast<uint32_t>(U16(at + 2)) << 16; }
  std::string_view Slice(size_t at, size_t size) const { return bytes_.substr(at, size); }

 private:
  uint32_t Byte(size_t at) const { return static_cast<uint8_t>(bytes_[at]); }
  std::string_view bytes_;
};

struct Section {
  uint32_t virtual_address;
  uint32_t raw_size;
  uint32_t raw_offset;
};

// The image as its sections map it: relative virtual addresses turned into file offsets.
class Image {
 public:
  Image(Bytes file, size_t section_table, uint16_t section_count)
      : file_(file), table_(section_table), count_(section_count) {}

  // The file offset of `size` bytes at `rva`, when one section's raw data holds them all.
  std::optional<size_t> Offset(uint32_t rva, size_t size) const {
    for (uint16_t i = 0; i < count_; ++i) {
      const size_t at = table_ + size_t{i} * 40;
      const Section section{file_.U32(at + 12), file_.U32(at + 16), file_.U32(at + 20)};
      if (rva < section.virtual_address) continue;
      const size_t inside = rva - section.virtual_address;
      if (inside > section.raw_size || size > section.raw_size - inside) continue;
      const size_t offset = size_t{section.raw_offset} + inside;
      if (!file_.Has(offset, size)) return std::nullopt;
      return offset;
    }
    return std::nullopt;
  }

 private:
  Bytes file_;
  size_t table_;
  uint16_t count_;
};

// The resource tree: directories whose entries point at subdirectories or data entries, all offsets counted
// from the tree's start. Depth is fixed (type, name, language), so a loop of offsets cannot recurse.
class ResourceTree {
 public:
  ResourceTree(Bytes file, size_t start, size_t size) : file_(file), start_(start), size_(size) {}

  // Whether the directory at `directory`, with all its entries, lies inside the tree.
  bool DirectoryFits(uint32_t directory) const {
    return Fits(directory, 16) && Fits(size_t{directory} + 16, EntryCount(directory) * 8);
  }

  // The entry of the directory at `directory` with the numeric id `id`, or its first entry when `id` is empty;
  // nullopt when there is none or the directory does not fit.
  std::optional<uint32_t> Entry(uint32_t directory, std::optional<uint32_t> id) const {
    if (!DirectoryFits(directory)) return std::nullopt;
    const size_t count = EntryCount(directory);
    for (size_t i = 0; i < count; ++i) {
      const size_t entry = start_ + directory + 16 + i * 8;
      const uint32_t name = file_.U32(entry);
      if (!id || ((name & kSubdirectoryBit) == 0 && name == *id)) return file_.U32(entry + 4);
    }
    return std::nullopt;
  }

  bool Fits(size_t offset, size_t size) const { return offset <= size_ && size <= size_ - offset; }

 private:
  size_t EntryCount(uint32_t directory) const {
    return size_t{file_.U16(start_ + directory + 12)} + file_.U16(start_ + directory + 14);
  }

  Bytes file_;
  size_t start_;
  size_t size_;
};

}  // namespace

PeFileVersion ReadPeFileVersion(std::string_view bytes) {
  const Bytes file(bytes);
  if (!file.Has(0, 0x40) || file.Slice(0, 2) != "MZ") return Refused(PeVersionProblem::kNotPe);
  const size_t pe = file.U32(0x3C);
  if (!file.Has(pe, 24) || file.Slice(pe, 4) != std::string_view("PE\0\0", 4)) return Refused(PeVersionProblem::kNotPe);
  const uint16_t section_count = file.U16(pe + 6);
  const uint16_t optional_size = file.U16(pe + 20);
  const size_t optional = pe + 24;
  if (!file.Has(optional, 2)) return Refused(PeVersionProblem::kNotPe);
  size_t directories = 0;  // where the data directories begin, after their count
  switch (file.U16(optional)) {
    case 0x10B: directories = 96; break;   // PE32
    case 0x20B: directories = 112; break;  // PE32+
    default: return Refused(PeVersionProblem::kNotPe);
  }
  if (optional_size < directories || !file.Has(optional, optional_size)) return Refused(PeVersionProblem::kMalformed);
  const uint32_t directory_count = file.U32(optional + directories - 4);
  if (directory_count <= kResourceDirectoryIndex) return Refused(PeVersionProblem::kNoVersionRecord);
  const size_t resource_directory = optional + directories + kResourceDirectoryIndex * 8;
  if (resource_directory + 8 > optional + optional_size) return Refused(PeVersionProblem::kMalformed);
  const uint32_t resource_rva = file.U32(resource_directory);
  const uint32_t resource_size = file.U32(resource_directory + 4);
  if (resource_rva == 0 || resource_size == 0) return Refused(PeVersionProblem::kNoVersionRecord);

  const size_t section_table = optional + optional_size;
  if (!file.Has(section_table, size_t{section_count} * 40)) return Refused(PeVersionProblem::kMalformed);
  for (uint16_t i = 0; i < section_count; ++i) {
    // An image cut short is no program, whatever part of it survived (a download that ended early).
    const size_t at = section_table + size_t{i} * 40;
    if (!file.Has(file.U32(at + 20), file.U32(at + 16))) return Refused(PeVersionProblem::kMalformed);
  }
  const Image image(file, section_table, section_count);
  const auto resource_start = image.Offset(resource_rva, resource_size);
  if (!resource_start) return Refused(PeVersionProblem::kMalformed);
  const ResourceTree tree(file, *resource_start, resource_size);

  // Type, then name, then language; each level but the last must lead to a subdirectory.
  if (!tree.DirectoryFits(0)) return Refused(PeVersionProblem::kMalformed);
  const auto type = tree.Entry(0, kVersionResourceType);
  if (!type) return Refused(PeVersionProblem::kNoVersionRecord);
  if ((*type & kSubdirectoryBit) == 0) return Refused(PeVersionProblem::kMalformed);
  auto name = tree.Entry(*type & ~kSubdirectoryBit, kVersionResourceName);
  if (!name) name = tree.Entry(*type & ~kSubdirectoryBit, std::nullopt);
  if (!name || (*name & kSubdirectoryBit) == 0) return Refused(PeVersionProblem::kMalformed);
  const auto language = tree.Entry(*name & ~kSubdirectoryBit, std::nullopt);
  if (!language || (*language & kSubdirectoryBit) != 0 || !tree.Fits(*language, 16))
    return Refused(PeVersionProblem::kMalformed);
  const uint32_t data_rva = file.U32(*resource_start + *language);
  const uint32_t data_size = file.U32(*resource_start + *language + 4);

  // VS_VERSIONINFO: wLength, wValueLength, wType, "VS_VERSION_INFO\0" in UTF-16, padding to 4 bytes, then the
  // fixed part.
  constexpr size_t kKeyAt = 6;
  constexpr size_t kFixedAt = 40;
  if (data_size < kFixedAt + kFixedInfoSize) return Refused(PeVersionProblem::kMalformed);
  const auto data = image.Offset(data_rva, data_size);
  if (!data) return Refused(PeVersionProblem::kMalformed);
  const size_t length = file.U16(*data);
  if (length < kFixedAt + kFixedInfoSize || length > data_size || file.U16(*data + 2) < kFixedInfoSize)
    return Refused(PeVersionProblem::kMalformed);
  for (size_t i = 0; i <= kVersionKey.size(); ++i) {
    const char16_t expected = i < kVersionKey.size() ? kVersionKey[i] : u'\0';
    if (file.U16(*data + kKeyAt + 2 * i) != expected) return Refused(PeVersionProblem::kMalformed);
  }
  const size_t fixed = *data + kFixedAt;
  if (file.U32(fixed) != kFixedInfoSignature) return Refused(PeVersionProblem::kMalformed);
  const uint32_t ms = file.U32(fixed + 8);
  const uint32_t ls = file.U32(fixed + 12);
  return {std::array<uint16_t, 4>{static_cast<uint16_t>(ms >> 16), static_cast<uint16_t>(ms),
                                  static_cast<uint16_t>(ls >> 16), static_cast<uint16_t>(ls)},
          PeVersionProblem::kNone};
}

std::string PeVersionText(const std::array<uint16_t, 4>& parts) {
  return FormatFileVersion(uint32_t{parts[0]} << 16 | parts[1], uint32_t{parts[2]} << 16 | parts[3]);
}

const char* DescribePeVersionProblem(PeVersionProblem problem) {
  switch (problem) {
    case PeVersionProblem::kNone: return "the file has a version record";
    case PeVersionProblem::kNotPe: return "the file is not a Windows executable (PE32 or PE32+)";
    case PeVersionProblem::kNoVersionRecord: return "the executable has no version record";
    case PeVersionProblem::kMalformed: return "the executable's headers or version record are malformed";
  }
  return "unknown problem";
}

}  // namespace tarsel
