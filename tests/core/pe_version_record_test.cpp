// The version record read from an executable's bytes: well-formed PE32 and PE32+ images made here field by field,
// each structure on the way spoiled in turn, and every shorter prefix of a good image (a download cut short) read
// under the sanitizers without a byte read outside it. The Windows tests compare the reader with the system's
// own on real programs.
#include "core/version/pe_version.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "core/update/new_copy_check.h"

namespace tarsel {
namespace {

// The record as the two 32-bit halves the linker writes, so that the cases read as the built images hold them.
struct FixedFileVersion {
  uint32_t ms = 0;
  uint32_t ls = 0;
  bool operator==(const FixedFileVersion&) const = default;
};

std::optional<FixedFileVersion> Read(std::string_view bytes) {
  const PeFileVersion read = ReadPeFileVersion(bytes);
  if (!read.parts) return std::nullopt;
  const auto& p = *read.parts;
  return FixedFileVersion{uint32_t{p[0]} << 16 | p[1], uint32_t{p[2]} << 16 | p[3]};
}

PeFileVersion AsRecord(const std::optional<FixedFileVersion>& version) {
  if (!version) return {std::nullopt, PeVersionProblem::kNoVersionRecord};
  return {std::array<uint16_t, 4>{static_cast<uint16_t>(version->ms >> 16), static_cast<uint16_t>(version->ms),
                                  static_cast<uint16_t>(version->ls >> 16), static_cast<uint16_t>(version->ls)},
          PeVersionProblem::kNone};
}

// A minimal image: headers, one ".rsrc" section holding the three directory levels, one data entry and a
// VS_VERSIONINFO block with the fixed part only. The offsets of the fields the cases spoil are kept.
struct PeImage {
  std::string bytes;
  size_t e_lfanew_at = 0x3C;
  size_t magic_at = 0;
  size_t directory_count_at = 0;
  size_t resource_rva_at = 0;
  size_t section_raw_size_at = 0;
  size_t type_id_at = 0;
  size_t type_target_at = 0;
  size_t name_id_at = 0;
  size_t language_target_at = 0;
  size_t data_rva_at = 0;
  size_t data_size_at = 0;
  size_t block_length_at = 0;
  size_t value_length_at = 0;
  size_t key_at = 0;
  size_t signature_at = 0;

  void Put16(size_t at, uint32_t v) {
    bytes[at] = static_cast<char>(v & 0xFF);
    bytes[at + 1] = static_cast<char>(v >> 8 & 0xFF);
  }
  void Put32(size_t at, uint32_t v) {
    Put16(at, v & 0xFFFF);
    Put16(at + 2, v >> 16);
  }
};

constexpr uint32_t kSectionRva = 0x1000;
constexpr size_t kSectionFileOffset = 0x200;

PeImage BuildImage(bool pe32_plus, uint32_t version_ms, uint32_t version_ls) {
  PeImage image;
  image.bytes.assign(0x400, '\0');
  image.bytes[0] = 'M';
  image.bytes[1] = 'Z';
  constexpr size_t kPe = 0x80;
  image.Put32(image.e_lfanew_at, kPe);
  image.bytes.replace(kPe, 4, std::string("PE\0\0", 4));
  const size_t file_header = kPe + 4;
  const uint32_t optional_size = pe32_plus ? 240 : 224;
  image.Put16(file_header, pe32_plus ? 0x8664 : 0x14C);
  image.Put16(file_header + 2, 1);  // sections
  image.Put16(file_header + 16, optional_size);
  const size_t optional = file_header + 20;
  image.magic_at = optional;
  image.Put16(optional, pe32_plus ? 0x20B : 0x10B);
  image.directory_count_at = optional + (pe32_plus ? 108 : 92);
  image.Put32(image.directory_count_at, 16);
  image.resource_rva_at = image.directory_count_at + 4 + 2 * 8;
  image.Put32(image.resource_rva_at, kSectionRva);
  image.Put32(image.resource_rva_at + 4, 0x100);

  const size_t section = optional + optional_size;
  image.bytes.replace(section, 5, ".rsrc");
  image.Put32(section + 8, 0x100);   // virtual size
  image.Put32(section + 12, kSectionRva);
  image.section_raw_size_at = section + 16;
  image.Put32(section + 16, 0x200);
  image.Put32(section + 20, kSectionFileOffset);

  // The three directory levels: type, name, language; each one numbered entry.
  const size_t r = kSectionFileOffset;
  image.Put16(r + 14, 1);
  image.type_id_at = r + 16;
  image.Put32(r + 16, 16);
  image.type_target_at = r + 20;
  image.Put32(r + 20, 0x80000000u | 0x18);
  image.Put16(r + 0x18 + 14, 1);
  image.name_id_at = r + 0x18 + 16;
  image.Put32(image.name_id_at, 1);
  image.Put32(r + 0x18 + 20, 0x80000000u | 0x30);
  image.Put16(r + 0x30 + 14, 1);
  image.Put32(r + 0x30 + 16, 0x0804);
  image.language_target_at = r + 0x30 + 20;
  image.Put32(image.language_target_at, 0x48);
  image.data_rva_at = r + 0x48;
  image.Put32(image.data_rva_at, kSectionRva + 0x58);
  image.data_size_at = r + 0x48 + 4;
  image.Put32(image.data_size_at, 92);

  const size_t block = r + 0x58;
  image.block_length_at = block;
  image.Put16(block, 92);
  image.value_length_at = block + 2;
  image.Put16(block + 2, 52);
  image.key_at = block + 6;
  const std::u16string key = u"VS_VERSION_INFO";
  for (size_t i = 0; i < key.size(); ++i) image.Put16(image.key_at + 2 * i, key[i]);
  image.signature_at = block + 40;
  image.Put32(image.signature_at, 0xFEEF04BD);
  image.Put32(block + 44, 0x00010000);
  image.Put32(block + 48, version_ms);
  image.Put32(block + 52, version_ls);
  return image;
}

constexpr FixedFileVersion kVersion{0x00010000, 0x00000003};  // 1.0.0.3

TEST(PeVersionRecord, ReadsTheFixedFileVersionOfPe32AndPe32Plus) {
  EXPECT_EQ(Read(BuildImage(false, kVersion.ms, kVersion.ls).bytes), kVersion);
  EXPECT_EQ(Read(BuildImage(true, kVersion.ms, kVersion.ls).bytes), kVersion);
  EXPECT_EQ(Read(BuildImage(false, 0xFFFF0000, 0xFFFF0001).bytes),
            (FixedFileVersion{0xFFFF0000, 0xFFFF0001}));
}

struct SpoiledCase {
  const char* name;
  void (*spoil)(PeImage&);
  bool still_read;  // a change the system's reader accepts too
};

class SpoiledImages : public ::testing::TestWithParam<SpoiledCase> {};

TEST_P(SpoiledImages, GiveNoVersionUnlessTheChangeIsHarmless) {
  for (const bool pe32_plus : {false, true}) {
    PeImage image = BuildImage(pe32_plus, kVersion.ms, kVersion.ls);
    GetParam().spoil(image);
    const auto read = Read(image.bytes);
    if (GetParam().still_read)
      EXPECT_EQ(read, kVersion) << (pe32_plus ? "PE32+" : "PE32");
    else
      EXPECT_EQ(read, std::nullopt) << (pe32_plus ? "PE32+" : "PE32");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, SpoiledImages,
    ::testing::Values(
        SpoiledCase{"NotMz", [](PeImage& i) { i.bytes[0] = 'Z'; }, false},
        SpoiledCase{"PeHeaderPastTheEnd", [](PeImage& i) { i.Put32(i.e_lfanew_at, 0xFFFFFFF0u); }, false},
        SpoiledCase{"NoPeSignature", [](PeImage& i) { i.bytes[0x81] = 'X'; }, false},
        SpoiledCase{"RomImageMagic", [](PeImage& i) { i.Put16(i.magic_at, 0x107); }, false},
        SpoiledCase{"TooFewDataDirectories", [](PeImage& i) { i.Put32(i.directory_count_at, 2); }, false},
        SpoiledCase{"NoResourceDirectory", [](PeImage& i) { i.Put32(i.resource_rva_at, 0); }, false},
        SpoiledCase{"ResourcesOutsideEverySection", [](PeImage& i) { i.Put32(i.resource_rva_at, 0x9000); }, false},
        SpoiledCase{"SectionDataPastTheEndOfTheFile", [](PeImage& i) { i.Put32(i.section_raw_size_at, 0x10000); }, false},
        SpoiledCase{"NoVersionType", [](PeImage& i) { i.Put32(i.type_id_at, 3); }, false},
        SpoiledCase{"VersionTypeIsAName", [](PeImage& i) { i.Put32(i.type_id_at, 0x80000000u | 16); }, false},
        SpoiledCase{"TypeEntryIsNoDirectory", [](PeImage& i) { i.Put32(i.type_target_at, 0x18); }, false},
        // A record under another name than 1 is still the program's version record.
        SpoiledCase{"AnotherRecordName", [](PeImage& i) { i.Put32(i.name_id_at, 7); }, true},
        SpoiledCase{"LanguageEntryIsADirectory",
                    [](PeImage& i) { i.Put32(i.language_target_at, 0x80000000u | 0x30); }, false},
        SpoiledCase{"DataOutsideTheSection", [](PeImage& i) { i.Put32(i.data_rva_at, kSectionRva + 0x1F0); }, false},
        SpoiledCase{"DataShorterThanTheBlock", [](PeImage& i) { i.Put32(i.data_size_at, 60); }, false},
        SpoiledCase{"BlockLongerThanItsData", [](PeImage& i) { i.Put16(i.block_length_at, 200); }, false},
        SpoiledCase{"ValueShorterThanTheFixedPart", [](PeImage& i) { i.Put16(i.value_length_at, 40); }, false},
        SpoiledCase{"AnotherKey", [](PeImage& i) { i.Put16(i.key_at, u'W'); }, false},
        SpoiledCase{"NoFixedPartSignature", [](PeImage& i) { i.Put32(i.signature_at, 0xFEEF04BC); }, false}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(PeVersionRecord, EveryShorterPrefixOfAnImageHoldsNoVersion) {
  for (const bool pe32_plus : {false, true}) {
    const std::string whole = BuildImage(pe32_plus, kVersion.ms, kVersion.ls).bytes;
    // Also the prefixes that still hold the whole record: the section it lies in is cut short.
    for (size_t length = 0; length < whole.size(); ++length) {
      const std::string prefix = whole.substr(0, length);  // its own allocation: ASan sees a read past its end
      ASSERT_EQ(Read(prefix), std::nullopt) << "prefix of " << length << " bytes";
    }
    EXPECT_EQ(Read(whole), kVersion);
  }
}

TEST(PeVersionRecord, TextsAndOtherFilesHoldNoVersion) {
  EXPECT_EQ(Read(""), std::nullopt);
  EXPECT_EQ(Read("MZ"), std::nullopt);
  EXPECT_EQ(Read("\x7f" "ELF\x02\x01\x01"), std::nullopt);
  EXPECT_EQ(Read("<!DOCTYPE html><html><body>Not here</body></html>"), std::nullopt);
}

struct OfferedCase {
  const char* name;
  std::optional<FixedFileVersion> record;
  const char* printed;
  const char* offered;
  bool is_offered;
};

class NewCopyIsTheOfferedVersion : public ::testing::TestWithParam<OfferedCase> {};

TEST_P(NewCopyIsTheOfferedVersion, OnlyWhenItNamesExactlyThatText) {
  const OfferedCase& c = GetParam();
  EXPECT_EQ(RecordIsOfferedVersion(AsRecord(c.record), c.offered), c.is_offered) << "version record";
  EXPECT_EQ(AnswerIsOfferedVersion(c.printed, c.offered), c.is_offered) << "--version";
}

INSTANTIATE_TEST_SUITE_P(
    Table, NewCopyIsTheOfferedVersion,
    ::testing::Values(
        OfferedCase{"Same", kVersion, "1.0.0.3\n", "1.0.0.3", true},
        OfferedCase{"Wide", FixedFileVersion{0xFFFF0000, 0xFFFF0001}, "65535.0.65535.1\n", "65535.0.65535.1", true},
        OfferedCase{"Older", FixedFileVersion{0x00010000, 2}, "1.0.0.2\n", "1.0.0.3", false},
        OfferedCase{"Missing", std::nullopt, "", "1.0.0.3", false},
        // The same numbers however the offer spells them, by the rule the update decision reads them with.
        OfferedCase{"LeadingZero", kVersion, "1.0.0.3\n", "1.0.0.03", true},
        OfferedCase{"OfferNotANumber", kVersion, "1.0.0.3\n", "1.0.0.x", false},
        OfferedCase{"FewerParts", FixedFileVersion{0x00010000, 0x00030000}, "1.0.3.0\n", "1.0.3", false},
        OfferedCase{"EmptyOffer", FixedFileVersion{0, 0}, "\n", "", false}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(NewCopyAnswer, IsOneLineWithNothingAround) {
  EXPECT_TRUE(AnswerIsOfferedVersion("1.0.0.3\n", "1.0.0.3"));
  for (const char* printed : {"1.0.0.3", "1.0.0.3\n\n", "1.0.0.3\r\n", " 1.0.0.3\n", "1.0.0.3 \n", "1.0.0.31\n",
                              "tarsel 1.0.0.3\n", "1.0.0.3\nmore\n", "", "\n", "1.0.0\n"})
    EXPECT_FALSE(AnswerIsOfferedVersion(printed, "1.0.0.3")) << "printed \"" << printed << "\"";
}

}  // namespace
}  // namespace tarsel
