#include "core/text/utf16.h"

#include <gtest/gtest.h>

namespace tarsel {
namespace {

TEST(Utf16, RoundTripsEveryPlane) {
  const std::string text = "Tarsel登录器 \u00e9 \U0001F3AE end";
  const std::u16string wide = Utf8ToUtf16(text);
  EXPECT_EQ(wide, u"Tarsel登录器 \u00e9 \U0001F3AE end");
  EXPECT_EQ(Utf16ToUtf8(wide), text);
}

TEST(Utf16, IllFormedInputBecomesReplacementCharacters) {
  EXPECT_EQ(Utf8ToUtf16("a\x80z"), u"a\uFFFDz");
  EXPECT_EQ(Utf8ToUtf16("a\xE7\x99z"), u"a\uFFFDz");         // cut short
  EXPECT_EQ(Utf8ToUtf16("\xC0\xAF"), u"\uFFFD\uFFFD");      // overlong lead is never valid
  EXPECT_EQ(Utf8ToUtf16("\xED\xA0\x80"), u"\uFFFD");        // a surrogate
  EXPECT_EQ(Utf8ToUtf16("\xF4\x90\x80\x80"), u"\uFFFD");    // above U+10FFFF
  EXPECT_EQ(Utf8ToUtf16("\xE7\x99"), u"\uFFFD");            // cut at the end
  EXPECT_EQ(Utf16ToUtf8(u"a\xD800z"), "a\xEF\xBF\xBDz");     // an unpaired surrogate
  EXPECT_EQ(Utf16ToUtf8(std::u16string(1, char16_t{0xDC00})), "\xEF\xBF\xBD");
}

}  // namespace
}  // namespace tarsel
