// The version record read from an executable's bytes, as the release tools read it. The files here are built
// by hand to the PE layout (support/pe_builder); the Windows tests read the real launchers and compare with
// Windows' own functions.
#include "core/version/pe_version.h"

#include <gtest/gtest.h>

#include <string>

#include "support/pe_builder.h"

namespace tarsel {
namespace {

using test::BuildPe;
using test::BuiltPe;
using test::kPeHeaderOffset;
using test::kPeOptionalHeaderOffset;
using test::kPeResourceRva;
using test::PeLayout;
using test::Put16;
using test::Put32;

TEST(ReadPeFileVersion, ReadsTheFixedFileVersion) {
  const PeLayout layouts[] = {{}, {.pe32_plus = true}, {.second_section_first = true}};
  for (const auto& layout : layouts) {
    const PeFileVersion read = ReadPeFileVersion(BuildPe(1, 0, 0, 3, layout).bytes);
    ASSERT_TRUE(read.parts.has_value()) << DescribePeVersionProblem(read.problem);
    EXPECT_EQ(PeVersionText(*read.parts), "1.0.0.3");
    EXPECT_EQ(read.problem, PeVersionProblem::kNone);
  }
  const PeFileVersion wide = ReadPeFileVersion(BuildPe(65535, 0, 65535, 1).bytes);
  ASSERT_TRUE(wide.parts.has_value());
  EXPECT_EQ(PeVersionText(*wide.parts), "65535.0.65535.1");
  // A signature appended after the image changes nothing.
  EXPECT_EQ(PeVersionText(*ReadPeFileVersion(BuildPe(2, 1, 0, 7).bytes + std::string(5000, '\x30')).parts),
            "2.1.0.7");
}

TEST(ReadPeFileVersion, RefusesWithTheReason) {
  const BuiltPe good = BuildPe(1, 0, 0, 3);
  struct Case {
    const char* what;
    std::string bytes;
    PeVersionProblem problem;
  };
  const auto changed = [&](size_t at, uint32_t value, bool wide = true) {
    std::string bytes = good.bytes;
    if (wide) {
      Put32(bytes, at, value);
    } else {
      Put16(bytes, at, value);
    }
    return bytes;
  };
  const size_t resource_directory = kPeOptionalHeaderOffset + 96 + 2 * 8;
  const Case cases[] = {
      {"empty", "", PeVersionProblem::kNotPe},
      {"a Linux program", "\x7F" "ELF" + std::string(200, '\0'), PeVersionProblem::kNotPe},
      {"MZ without PE", good.bytes.substr(0, 0x40) + std::string(0x100, '\0'), PeVersionProblem::kNotPe},
      {"PE header beyond the file", changed(0x3C, 0x7FFFFFF0u), PeVersionProblem::kNotPe},
      {"unknown optional header", changed(kPeOptionalHeaderOffset, 0x107, false), PeVersionProblem::kNotPe},
      {"no resource directory", changed(resource_directory, 0), PeVersionProblem::kNoVersionRecord},
      {"two data directories only", changed(kPeOptionalHeaderOffset + 92, 2), PeVersionProblem::kNoVersionRecord},
      {"resources of another type", BuildPe(1, 0, 0, 3, {.resource_type = 3}).bytes,
       PeVersionProblem::kNoVersionRecord},
      {"resources outside every section", changed(resource_directory, 0x9000), PeVersionProblem::kMalformed},
      {"resource size beyond the section", changed(resource_directory + 4, 0x10000), PeVersionProblem::kMalformed},
      {"sections beyond the file", changed(kPeHeaderOffset + 6, 0xFFFF, false), PeVersionProblem::kMalformed},
      {"optional header too short", changed(kPeHeaderOffset + 20, 64, false), PeVersionProblem::kMalformed},
      {"type entry not a directory", changed(good.resource_offset + 0x14, 0x18), PeVersionProblem::kMalformed},
      {"name directory beyond the tree", changed(good.resource_offset + 0x14, 0x80000000u | 0x7000),
       PeVersionProblem::kMalformed},
      {"entry counts beyond the tree", changed(good.resource_offset + 0x0E, 0xFFFF, false),
       PeVersionProblem::kMalformed},
      {"record beyond the section", changed(good.resource_offset + 0x48, kPeResourceRva + 0x1F0),
       PeVersionProblem::kMalformed},
      {"record too short", changed(good.version_offset, 60, false), PeVersionProblem::kMalformed},
      {"another key", changed(good.version_offset + 6, 'W', false), PeVersionProblem::kMalformed},
      {"no fixed part", changed(good.version_offset + 2, 0, false), PeVersionProblem::kMalformed},
      {"fixed part without its signature", changed(good.version_offset + 40, 0xFEEF04BCu),
       PeVersionProblem::kMalformed},
  };
  for (const auto& c : cases) {
    const PeFileVersion read = ReadPeFileVersion(c.bytes);
    EXPECT_FALSE(read.parts.has_value()) << c.what;
    EXPECT_EQ(read.problem, c.problem) << c.what << ": " << DescribePeVersionProblem(read.problem);
  }
}

// Every cut of a good file is refused without reading outside it (the sanitizers watch the copies).
TEST(ReadPeFileVersion, RefusesEveryTruncation) {
  const BuiltPe good = BuildPe(1, 0, 0, 3);
  const size_t end_of_record = good.version_offset + 92;
  for (size_t n = 0; n < end_of_record; ++n) {
    const std::string cut = good.bytes.substr(0, n);
    EXPECT_FALSE(ReadPeFileVersion(cut).parts.has_value()) << n;
  }
}

}  // namespace
}  // namespace tarsel
