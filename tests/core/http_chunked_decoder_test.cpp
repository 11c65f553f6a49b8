#include <gtest/gtest.h>

#include <string>

#include "core/http/chunked_decoder.h"
#include "support/body_printing.h"

namespace tarsel::http {
namespace {

struct ChunkedCase {
  const char* name;
  std::string bytes;
  bool valid;
  std::string body = "";
  size_t left_over = 0;
};

std::string CaseName(const ::testing::TestParamInfo<ChunkedCase>& info) { return info.param.name; }

// Bytes that show where each one came from, so that a run moved wrongly cannot pass for the right one.
std::string Pattern(size_t size, char first) {
  std::string bytes(size, '\0');
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(first + i % 23);
  return bytes;
}

const ChunkedCase kCases[] = {
    {"OneChunk", "5\r\nhello\r\n0\r\n\r\n", true, "hello"},
    {"OnlyTheLastChunk", "0\r\n\r\n", true, ""},
    {"UpperAndLowerHex", "a\r\n0123456789\r\nA\r\nabcdefghij\r\n0\r\n\r\n", true, "0123456789abcdefghij"},
    {"LeadingZeros", "0005\r\nhello\r\n000\r\n\r\n", true, "hello"},
    {"Extensions", "5;a=b;c=\"d;e\"\r\nhello\r\n0;end\r\n\r\n", true, "hello"},
    {"BlanksBeforeExtension", "5 \t;x\r\nhello\r\n0  \r\n\r\n", true, "hello"},
    {"Trailers", "5\r\nhello\r\n0\r\nX-One: 1\r\nX-Two: 2\r\n\r\n", true, "hello"},
    {"BareLineFeeds", "5\nhello\n0\nX: 1\n\n", true, "hello"},
    {"BytesAfterTheEnd", "1\r\nx\r\n0\r\n\r\nHTTP/1.1", true, "x", 8},
    {"CrLfInsideData", "4\r\n\r\n\r\n\r\n0\r\n\r\n", true, "\r\n\r\n"},
    // Decoded in place, each run of data moves back over its own framing: source and destination overlap.
    {"LongChunksMovedOverThemselves",
     "3e8\r\n" + Pattern(1000, 'a') + "\r\n7d0;x=y\r\n" + Pattern(2000, 'A') + "\r\n0\r\n\r\n", true,
     Pattern(1000, 'a') + Pattern(2000, 'A')},

    {"EmptySize", "\r\nhello\r\n0\r\n\r\n", false},
    {"NotHex", "g\r\n", false},
    {"SignedSize", "+5\r\nhello\r\n", false},
    {"BlankBeforeSize", " 5\r\nhello\r\n", false},
    {"BlankInsideSize", "5 5\r\n", false},
    {"SeventeenDigits", "00000000000000001\r\nx\r\n0\r\n\r\n", false},
    {"HugeSize", "ffffffffffffffff\r\n", false},
    {"DataLongerThanSize", "3\r\nhello\r\n0\r\n\r\n", false},
    {"DataShorterThanSize", "9\r\nhello\r\n0\r\n\r\n0\r\n\r\nxx", false},
    {"CrWithoutLf", "5\rhello\r\n0\r\n\r\n", false},
    {"BadEndAfterData", "5\r\nhello\rX0\r\n\r\n", false},
    {"BadEndOfTrailer", "0\r\nX: 1\rY\r\n\r\n", false},
    {"BadFinalLineEnd", "0\r\n\rZ", false},
    {"OverlongSizeLine", "5;" + std::string(5000, 'x') + "\r\nhello\r\n0\r\n\r\n", false},
    {"TrailerBomb", "0\r\n" + std::string(70 * 1024, 'x') + "\r\n\r\n", false},
};

class ChunkedDecoderTable : public ::testing::TestWithParam<ChunkedCase> {
 protected:
  static void Run(const ChunkedCase& c, size_t piece) {
    ChunkedState state{};
    BodyBuffer body;
    size_t offset = 0;
    ParseStep step;
    while (offset < c.bytes.size()) {
      const size_t size = std::min(piece, c.bytes.size() - offset);
      step = DecodeChunked(state, std::string_view(c.bytes).substr(offset, size), body, ResponseLimits{});
      ASSERT_LE(step.consumed, size);
      offset += step.consumed;
      if (step.status != ParseStatus::kNeedMore) break;
      ASSERT_EQ(step.consumed, size);
    }
    if (c.valid) {
      ASSERT_EQ(step.status, ParseStatus::kDone) << (state.error ? state.error : "not finished");
      EXPECT_EQ(body, c.body);
      EXPECT_EQ(c.bytes.size() - offset, c.left_over);
    } else {
      EXPECT_EQ(step.status, ParseStatus::kError);
      EXPECT_NE(state.error, nullptr);
    }
  }
};

TEST_P(ChunkedDecoderTable, Whole) { Run(GetParam(), GetParam().bytes.size() + 1); }
TEST_P(ChunkedDecoderTable, ByteByByte) { Run(GetParam(), 1); }

// The same table decoded where the bytes arrive, as the client does: each piece is received just behind the body
// so far and its framing squeezed out there.
class ChunkedInPlaceTable : public ::testing::TestWithParam<ChunkedCase> {
 protected:
  static void Run(const ChunkedCase& c, size_t piece) {
    ChunkedState state{};
    std::string body;
    size_t offset = 0;
    ParseStep step;
    while (offset < c.bytes.size()) {
      const size_t size = std::min(piece, c.bytes.size() - offset);
      const size_t before = body.size();
      body.append(c.bytes, offset, size);
      size_t kept = 0;
      step = DecodeChunkedInPlace(state, body.data() + before, size, &kept, ResponseLimits{});
      ASSERT_LE(step.consumed, size);
      ASSERT_LE(kept, step.consumed);
      body.resize(before + kept);
      offset += step.consumed;
      if (step.status != ParseStatus::kNeedMore) break;
      ASSERT_EQ(step.consumed, size);
    }
    if (c.valid) {
      ASSERT_EQ(step.status, ParseStatus::kDone) << (state.error ? state.error : "not finished");
      EXPECT_EQ(body, c.body);
      EXPECT_EQ(c.bytes.size() - offset, c.left_over);
    } else {
      EXPECT_EQ(step.status, ParseStatus::kError);
      EXPECT_NE(state.error, nullptr);
    }
  }
};

TEST_P(ChunkedInPlaceTable, Whole) { Run(GetParam(), GetParam().bytes.size() + 1); }
TEST_P(ChunkedInPlaceTable, ByteByByte) { Run(GetParam(), 1); }
TEST_P(ChunkedInPlaceTable, InPiecesOfAPacket) { Run(GetParam(), 1460); }

INSTANTIATE_TEST_SUITE_P(Bodies, ChunkedDecoderTable, ::testing::ValuesIn(kCases), CaseName);
INSTANTIATE_TEST_SUITE_P(Bodies, ChunkedInPlaceTable, ::testing::ValuesIn(kCases), CaseName);

TEST(ChunkedDecoder, NeedsMoreUntilTheLastChunk) {
  ChunkedState state{};
  BodyBuffer body;
  EXPECT_EQ(DecodeChunked(state, "5\r\nhel", body, {}).status, ParseStatus::kNeedMore);
  EXPECT_EQ(DecodeChunked(state, "lo\r\n", body, {}).status, ParseStatus::kNeedMore);
  EXPECT_EQ(DecodeChunked(state, "0\r\n", body, {}).status, ParseStatus::kNeedMore);
  EXPECT_EQ(DecodeChunked(state, "\r\n", body, {}).status, ParseStatus::kDone);
  EXPECT_EQ(body, "hello");
}

TEST(ChunkedDecoder, RefusesASizeThatWouldPassTheCapBeforeItsData) {
  ResponseLimits limits;
  limits.max_body_bytes = 8;
  ChunkedState state{};
  BodyBuffer body;
  EXPECT_EQ(DecodeChunked(state, "5\r\nhello\r\n", body, limits).status, ParseStatus::kNeedMore);
  // Three more bytes fit; four do not, and the error comes at the size line, before any data.
  ChunkedState fits = state;
  BodyBuffer fits_body(body.view());
  EXPECT_EQ(DecodeChunked(fits, "3\r\nabc\r\n0\r\n\r\n", fits_body, limits).status, ParseStatus::kDone);
  EXPECT_EQ(DecodeChunked(state, "4\r\n", body, limits).status, ParseStatus::kError);
  EXPECT_EQ(body, "hello");
}

}  // namespace
}  // namespace tarsel::http
