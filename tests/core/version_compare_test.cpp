#include "core/version/version_compare.h"

#include <gtest/gtest.h>

namespace tarsel {
namespace {

struct UpdateCase {
  const char* local;
  const char* remote;
  bool update_due;
};

class NeedUpdateTable : public ::testing::TestWithParam<UpdateCase> {};

TEST_P(NeedUpdateTable, Decides) {
  const auto& c = GetParam();
  EXPECT_EQ(NeedUpdate(c.local, c.remote), c.update_due) << "local=" << c.local << " remote=" << c.remote;
}

INSTANTIATE_TEST_SUITE_P(Versions, NeedUpdateTable,
                         ::testing::Values(
                             // Newer on the host, at each position.
                             UpdateCase{"1.0.0.2", "1.0.0.3", true}, UpdateCase{"1.0.0.2", "1.0.1.0", true},
                             UpdateCase{"1.0.0.2", "1.1.0.0", true}, UpdateCase{"1.0.0.2", "2.0.0.0", true},
                             // Same or older.
                             UpdateCase{"1.0.0.2", "1.0.0.2", false}, UpdateCase{"1.0.0.2", "1.0.0.1", false},
                             // Another number of parts never updates.
                             UpdateCase{"1.0.0.2", "1.0.3", false}, UpdateCase{"1.0.0.2", "1.0.0.2.1", false},
                             UpdateCase{"1.0.0.2", "", false}, UpdateCase{"", "", false},
                             UpdateCase{"1.0.0.2", "9.9.9", false},
                             // Blanks at the start of a part and empty parts are dropped.
                             UpdateCase{"1.0.0.2", "1. 0. 0. 3", true}, UpdateCase{"1.0.0.2", "1..0.0.3", true},
                             UpdateCase{"1.0.0.2", ".1.0.0.3.", true}, UpdateCase{"1.0.0.2", "  1.0.0.3", true},
                             // Line breaks cut like dots; a manifest value never holds one, but the rule is the same.
                             UpdateCase{"1.0.0.2", "1.0\r\n0.3", true}, UpdateCase{"1.0.0.2", "1.0.0\n.3", true},
                             // Leading zeros and signs.
                             UpdateCase{"1.0.0.2", "1.0.0.03", true}, UpdateCase{"1.0.0.2", "1.0.0.-1", false},
                             UpdateCase{"1.0.0.2", "1.0.0.+3", true},
                             // Hexadecimal parts.
                             UpdateCase{"1.0.0.2", "1.0.0.$3", true}, UpdateCase{"1.0.0.2", "1.0.0.0x10", true},
                             UpdateCase{"1.0.0.2", "1.0.0.X2", false}, UpdateCase{"1.0.0.2", "1.0.0.$FFFFFFFF", false},
                             // The first position that differs decides; nothing behind it is converted.
                             UpdateCase{"1.0.0.2", "1.0.1.x", true}, UpdateCase{"1.0.0.2", "2.zz.yy.xx", true},
                             UpdateCase{"1.2.0.0", "1.1.5.0", false}, UpdateCase{"1.2.0.0", "1.1.x.0", false},
                             // The launcher's own 16-bit numbers are never negative.
                             UpdateCase{"65535.0.0.0", "65534.9.9.9", false},
                             UpdateCase{"1.0.0.65535", "1.0.1.0", true}));

struct FailureCase {
  const char* local;
  const char* remote;
  const char* offending_part;
};

class NeedUpdateFailures : public ::testing::TestWithParam<FailureCase> {};

TEST_P(NeedUpdateFailures, QuotesThePartThatDoesNotConvert) {
  const auto& c = GetParam();
  try {
    NeedUpdate(c.local, c.remote);
    FAIL() << "no failure for remote " << c.remote;
  } catch (const VersionConversionError& e) {
    EXPECT_EQ(e.part(), c.offending_part);
    EXPECT_NE(std::string(e.what()).find(std::string("'") + c.offending_part + "'"), std::string::npos) << e.what();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Versions, NeedUpdateFailures,
    ::testing::Values(FailureCase{"1.0.0.2", "1.0.0.x", "x"},      // reached: the numbers before are equal
                      FailureCase{"1.0.0.2", "x.0.0.3", "x"},      // first position
                      FailureCase{"1.0.0.2", "1.0.0.3 ", "3 "},    // a blank after the last digit
                      FailureCase{"1.0.0.2", "1.0.0.3 a", "3 a"},  // blanks inside a part stay in it
                      FailureCase{"1.0.0.2", "1.0.0.\"3\"", "\"3\""},
                      FailureCase{"1.0.0.2", "1.0.0.2147483648", "2147483648"},
                      FailureCase{"1.0.0.2", "1.0.0.$100000000", "$100000000"},
                      FailureCase{"1.0.0.2", "1.0.0.0x", "0x"}, FailureCase{"1.0.0.2", "1.0.0.-", "-"},
                      // The local part is converted before the remote one.
                      FailureCase{"1.0.0.q", "1.0.0.x", "q"}));

TEST(SplitVersionParts, FollowsTheCuttingRules) {
  using V = std::vector<std::string>;
  EXPECT_EQ(SplitVersionParts("1.0.0.2"), (V{"1", "0", "0", "2"}));
  EXPECT_EQ(SplitVersionParts(""), V{});
  EXPECT_EQ(SplitVersionParts("..."), V{});
  EXPECT_EQ(SplitVersionParts(" 1 . 2"), (V{"1 ", "2"}));
  EXPECT_EQ(SplitVersionParts("1.\"2.3\".4"), (V{"1", "\"2.3\"", "4"}));
  EXPECT_EQ(SplitVersionParts("'a.b'c.d"), (V{"'a.b'c", "d"}));
  EXPECT_EQ(SplitVersionParts("1.\"2.3"), (V{"1", "\"2.3"}));                   // an open stretch runs to the end
  EXPECT_EQ(SplitVersionParts(std::string_view("1.2\0.3", 6)), (V{"1", "2"}));  // NUL ends the text
  EXPECT_EQ(SplitVersionParts("1\t.2"), (V{"1\t", "2"}));                       // a tab is not a blank
}

TEST(ParseInt32, TakesSignedDecimalAndHexadecimalIntegers) {
  EXPECT_EQ(ParseInt32("0"), 0);
  EXPECT_EQ(ParseInt32("007"), 7);
  EXPECT_EQ(ParseInt32("-2147483648"), INT32_MIN);
  EXPECT_EQ(ParseInt32("2147483647"), INT32_MAX);
  EXPECT_EQ(ParseInt32("$7fffffff"), INT32_MAX);
  EXPECT_EQ(ParseInt32("0XffFFffFF"), -1);
  EXPECT_EQ(ParseInt32("-$10"), -16);
  EXPECT_EQ(ParseInt32("x1F"), 31);
  EXPECT_EQ(ParseInt32("-2147483649"), std::nullopt);
  EXPECT_EQ(ParseInt32("99999999999999999999"), std::nullopt);
  EXPECT_EQ(ParseInt32("1e3"), std::nullopt);
  EXPECT_EQ(ParseInt32(" 1"), std::nullopt);
  EXPECT_EQ(ParseInt32("+"), std::nullopt);
  EXPECT_EQ(ParseInt32("$"), std::nullopt);
  EXPECT_EQ(ParseInt32("--1"), std::nullopt);
  EXPECT_EQ(ParseInt32("$g"), std::nullopt);
}

TEST(FormatFileVersion, WritesFourUnsignedNumbers) {
  EXPECT_EQ(FormatFileVersion(0x00010000, 0x00000002), "1.0.0.2");
  EXPECT_EQ(FormatFileVersion(0xFFFF0000, 0xFFFF0001), "65535.0.65535.1");
  EXPECT_EQ(FormatFileVersion(0, 0), "0.0.0.0");
}

}  // namespace
}  // namespace tarsel
