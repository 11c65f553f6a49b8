#include "core/text/base64.h"

#include <gtest/gtest.h>

#include <string>

namespace tarsel {
namespace {

struct KnownPair {
  std::string bytes;
  const char* text;
};

// RFC 4648's vectors, plus every byte value and bytes that look like text line ends.
TEST(Base64, EncodesAndDecodesKnownPairs) {
  std::string every_byte;
  for (int i = 0; i < 256; ++i) every_byte += static_cast<char>(i);
  const KnownPair pairs[] = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
      {std::string("\0\r\n\xff", 4), "AA0K/w=="},
      {"\xfb\xff\xbf", "+/+/"},
      {every_byte,
       "AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8gISIjJCUmJygpKissLS4vMDEyMzQ1Njc4OTo7PD0+P0BBQkNERUZHSElKS0xNTk9Q"
       "UVJTVFVWV1hZWltcXV5fYGFiY2RlZmdoaWprbG1ub3BxcnN0dXZ3eHl6e3x9fn+AgYKDhIWGh4iJiouMjY6PkJGSk5SVlpeYmZqbnJ2en6Ch"
       "oqOkpaanqKmqq6ytrq+wsbKztLW2t7i5uru8vb6/wMHCw8TFxsfIycrLzM3Oz9DR0tPU1dbX2Nna29zd3t/g4eLj5OXm5+jp6uvs7e7v8PHy"
       "8/T19vf4+fr7/P3+/w=="},
  };
  for (const auto& pair : pairs) {
    EXPECT_EQ(EncodeBase64(pair.bytes), pair.text);
    const auto decoded = DecodeBase64(pair.text);
    ASSERT_TRUE(decoded.has_value()) << pair.text;
    EXPECT_EQ(*decoded, pair.bytes) << pair.text;
  }
}

TEST(Base64, RoundTripsEveryLengthUpTo100) {
  std::string bytes;
  for (int n = 0; n <= 100; ++n) {
    const auto decoded = DecodeBase64(EncodeBase64(bytes));
    ASSERT_TRUE(decoded.has_value()) << n;
    EXPECT_EQ(*decoded, bytes);
    bytes += static_cast<char>(n * 37 + 11);
  }
}

// Only the canonical text is accepted: whatever would let a second text stand for the same bytes is refused.
// Line breaks are refused too, trailing ones included: the INI reader hands over a value without them.
TEST(Base64, RefusesEverythingButTheCanonicalText) {
  const std::string refused[] = {
      "Zg",          // padding left out
      "Zg=",         // padding cut short
      "Zm9vY",       // length not a multiple of four
      "Zh==",        // unused bits set ("Zg==" is the text)
      "Zm9=",        // unused bits set ("Zm8=" is the text)
      "Z===",        // three padding characters
      "====",        //
      "=Zm8",        // padding in front
      "Zm=8",        // padding inside
      "Zg==Zg==",    // padding before the end
      "Zm8=\n",      // a trailing line break
      "Zm8=\r\n",    //
      " Zm9v",       // a blank
      "Zm9v ",       //
      "Zm\t9v",      //
      "Zm9v\nYmFy",  // a line break inside
      "-_-_",        // the URL-safe alphabet
      "Zm9v!!!!",    //
      std::string("Zm9v\0\0\0\0", 8),
      "Zm\xc3\xa9",  // non-ASCII
  };
  for (const auto& text : refused) EXPECT_FALSE(DecodeBase64(text).has_value()) << '"' << text << '"';
}

}  // namespace
}  // namespace tarsel
