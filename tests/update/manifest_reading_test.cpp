// One table of manifests, read by this platform's reader: the system's GetPrivateProfileStringW under Wine, the
// portable reader natively. Both must give the expected column, so the two platforms read every manifest alike.
#include <gtest/gtest.h>

#include <string>

#include "support/profile_reader.h"

namespace tarsel {
namespace {

using namespace std::string_literals;

struct ManifestCase {
  const char* name;
  std::string ini;
  const char* section;
  const char* key;
  std::string expected;
  size_t capacity = 2048;
};

const std::string kBom = "\xEF\xBB\xBF";

std::string Repeat(char c, size_t n) { return std::string(n, c); }

// A UTF-16 text with its byte order mark, from ASCII.
std::string Utf16LittleEndian(const std::string& ascii) {
  std::string bytes = "\xFF\xFE";
  for (const char c : ascii) bytes += std::string{c, '\0'};
  return bytes;
}
std::string Utf16BigEndian(const std::string& ascii) {
  std::string bytes = "\xFE\xFF";
  for (const char c : ascii) bytes += std::string{'\0', c};
  return bytes;
}

const ManifestCase kCases[] = {
    {"CrLf", "[version]\r\ncurrentversion=1.0.0.3\r\n", "version", "currentversion", "1.0.0.3"},
    {"LfOnly", "[version]\ncurrentversion=1.0.0.3\n", "version", "currentversion", "1.0.0.3"},
    {"CrOnly", "[version]\rcurrentversion=1.0.0.3\r", "version", "currentversion", "1.0.0.3"},
    {"NoLineEndAtAll", "[version]\ncurrentversion=1.0.0.3", "version", "currentversion", "1.0.0.3"},
    {"NamesInAnyCase", "[VERSION]\nCurrentVersion=1.0.0.3\n", "version", "currentversion", "1.0.0.3"},
    {"AskedNamesInAnyCase", "[version]\ncurrentversion=1.0.0.3\n", "Version", "CURRENTVERSION", "1.0.0.3"},
    {"BlanksAroundEverything", "  [version]  \n  currentversion  =   1.0.0.3   \n", "version", "currentversion",
     "1.0.0.3"},
    {"TabsAroundTheValue", "[version]\ncurrentversion=\t1.0.0.3\t\n", "version", "currentversion", "1.0.0.3"},
    {"BlanksInsideTheValueStay", "[version]\ncurrentversion= 1. 0. 0. 3 \n", "version", "currentversion",
     "1. 0. 0. 3"},
    {"DoubleQuotesGo", "[version]\ncurrentversion=\"1.0.0.3\"\n", "version", "currentversion", "1.0.0.3"},
    {"SingleQuotesGo", "[version]\ncurrentversion='1.0.0.3'\n", "version", "currentversion", "1.0.0.3"},
    {"QuotedBlanksStay", "[version]\ncurrentversion=\" 1.0.0.3 \"\n", "version", "currentversion", " 1.0.0.3 "},
    {"OnlyOnePairGoes", "[version]\ncurrentversion=\"\"1.0.0.3\"\"\n", "version", "currentversion",
     "\"1.0.0.3\""},
    {"MismatchedQuotesStay", "[version]\ncurrentversion=\"1.0.0.3'\n", "version", "currentversion",
     "\"1.0.0.3'"},
    {"AnOpeningQuoteAloneStays", "[version]\ncurrentversion=\"1.0.0.3\n", "version", "currentversion",
     "\"1.0.0.3"},
    {"ALoneQuoteStays", "[version]\ncurrentversion=\"\n", "version", "currentversion", "\""},
    {"TwoQuotesAreEmpty", "[version]\ncurrentversion=\"\"\n", "version", "currentversion", ""},
    {"EqualsSignsInTheValueStay", "[version]\nsignature=AAAA+/==\n", "version", "signature", "AAAA+/=="},
    {"EmptyValue", "[version]\ncurrentversion=\n", "version", "currentversion", ""},
    {"KeyWithoutEqualsSign", "[version]\ncurrentversion\n", "version", "currentversion", ""},
    {"MissingKey", "[version]\nother=1\n", "version", "currentversion", ""},
    {"MissingSection", "[other]\ncurrentversion=1.0.0.3\n", "version", "currentversion", ""},
    {"KeysBeforeAnyHeader", "currentversion=1.0.0.3\n[version]\n", "version", "currentversion", ""},
    {"OnlyTheFirstSectionOfTheName", "[version]\nother=1\n[version]\ncurrentversion=1.0.0.3\n", "version",
     "currentversion", ""},
    {"TheFirstKeyOfTheName", "[version]\ncurrentversion=1.0.0.3\ncurrentversion=9.9.9.9\n", "version",
     "currentversion", "1.0.0.3"},
    {"ALaterSectionEndsTheFirst", "[version]\n[other]\ncurrentversion=1.0.0.3\n", "version", "currentversion",
     ""},
    {"BlanksInsideTheBracketsGo", "[ version\t]\ncurrentversion=1.0.0.3\n", "version", "currentversion",
     "1.0.0.3"},
    {"TextAfterTheBracketIsIgnored", "[version] ; the offer\ncurrentversion=1.0.0.3\n", "version",
     "currentversion", "1.0.0.3"},
    {"TheLastBracketClosesTheName", "[version]x]\ncurrentversion=1.0.0.3\n", "version", "currentversion", ""},
    {"ABrokenHeaderIsAKeyLine", "[version]\n[broken\ncurrentversion=1.0.0.3\n", "version", "currentversion",
     "1.0.0.3"},
    {"ASemicolonLineIsAnotherKey", "[version]\n;currentversion=9\ncurrentversion=1.0.0.3\n", "version",
     "currentversion", "1.0.0.3"},
    {"ADosEndMarkIsABlank", "[version]\ncurrentversion=1.0.0.3\x1a\n", "version", "currentversion", "1.0.0.3"},
    {"Utf8ByteOrderMark", kBom + "[version]\r\ncurrentversion=1.0.0.3\r\n", "version", "currentversion",
     "1.0.0.3"},
    {"Utf8WithChinese", kBom + "[version]\ncurrentversion=版本1.0\n", "version", "currentversion", "版本1.0"},
    {"IdeographicSpaceIsNoBlank", kBom + "[version]\ncurrentversion=\u30001.0.0.3\u3000\n", "version",
     "currentversion", "\u30001.0.0.3\u3000"},
    {"NoBreakSpaceIsNoBlank", kBom + "[version]\ncurrentversion=\u00a01.0.0.3\u00a0\n", "version",
     "currentversion", "\u00a01.0.0.3\u00a0"},
    {"VerticalTabAndFormFeedAreBlanks", "[version]\ncurrentversion=\v\f1.0.0.3\f\v\n", "version",
     "currentversion", "1.0.0.3"},
    {"Utf16WithByteOrderMark", Utf16LittleEndian("[version]\r\ncurrentversion=1.0.0.3\r\n"), "version",
     "currentversion", "1.0.0.3"},
    {"Utf16BigEndianWithByteOrderMark", Utf16BigEndian("[version]\r\ncurrentversion=1.0.0.3\r\n"), "version",
     "currentversion", "1.0.0.3"},
    {"NulCutsTheValue", "[version]\ncurrentversion=1.0\0.3\n"s, "version", "currentversion", "1.0"},
    {"HtmlPage", "<!DOCTYPE html><html><body>[version] currentversion=1</body></html>", "version",
     "currentversion", ""},
    {"EmptyBody", "", "version", "currentversion", ""},
    {"CutToTheBuffer", "[version]\ncurrentversion=" + Repeat('7', 3000) + "\n", "version", "currentversion",
     Repeat('7', 2047)},
    {"QuotedAndJustFits", "[version]\ncurrentversion=\"" + Repeat('7', 2046) + "\"\n", "version", "currentversion",
     Repeat('7', 2046)},
    // The buffer holds the value but not its closing quote: the quote goes all the same, and takes the last
    // copied character with it.
    {"QuotedOneTooLong", "[version]\ncurrentversion=\"" + Repeat('7', 2047) + "\"\n", "version",
     "currentversion", Repeat('7', 2046)},
    {"QuotedAndCut", "[version]\ncurrentversion=\"" + Repeat('7', 3000) + "\"\n", "version", "currentversion",
     Repeat('7', 2047)},
    {"SmallBuffer", "[version]\ncurrentversion=1.0.0.3\n", "version", "currentversion", "1.0", 4},
};

class ManifestReading : public ::testing::TestWithParam<ManifestCase> {};

TEST_P(ManifestReading, GivesTheValueTheWindowsReaderGives) {
  const ManifestCase& c = GetParam();
  EXPECT_EQ(test::ReadProfileValue(c.ini, c.section, c.key, c.capacity), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Table, ManifestReading, ::testing::ValuesIn(kCases),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

}  // namespace
}  // namespace tarsel
