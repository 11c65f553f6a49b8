#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/http/body_input.h"
#include "core/http/response_parser.h"
#include "support/body_printing.h"

namespace tarsel::http {
namespace {

enum class Expect {
  kDone,         // the response ends by its own framing
  kDoneAtClose,  // the body runs until the connection closes
  kError,        // malformed: rejected while reading
  kErrorAtClose  // cut short: rejected when the connection closes
};

struct ResponseCase {
  const char* name;
  std::string bytes;
  Expect expect;
  int status = 0;
  std::string body = "";
  bool reusable = false;
  size_t left_over = 0;  // bytes after the response, not consumed
  ResponseLimits limits = {};
};

ResponseLimits SmallBodyCap() {
  ResponseLimits limits;
  limits.max_body_bytes = 10;
  return limits;
}

std::string HeaderBomb() {
  std::string bytes = "HTTP/1.1 200 OK\r\n";
  while (bytes.size() < 70 * 1024) bytes += "X-Filler: " + std::string(100, 'a') + "\r\n";
  return bytes + "Content-Length: 0\r\n\r\n";
}

std::string CaseName(const ::testing::TestParamInfo<ResponseCase>& info) { return info.param.name; }

const ResponseCase kCases[] = {
    {"ByLength", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello", Expect::kDone, 200, "hello", true},
    {"ByLengthZero", "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n", Expect::kDone, 200, "", true},
    {"ByLengthWithBareLineFeeds", "HTTP/1.1 200 OK\nContent-Length: 2\n\nhi", Expect::kDone, 200, "hi", true},
    {"ByLengthLeavesWhatFollows", "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nhiEXTRA", Expect::kDone, 200, "hi", true,
     5},
    {"RepeatedEqualLengths", "HTTP/1.1 200 OK\r\nContent-Length: 3\r\nContent-Length: 3, 3\r\n\r\nabc", Expect::kDone,
     200, "abc", true},
    {"ByChunks", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n6\r\n world\r\n0\r\n\r\n",
     Expect::kDone, 200, "hello world", true},
    {"ByChunksWithExtensionsAndTrailer",
     "HTTP/1.1 200 OK\r\nTransfer-Encoding: Chunked\r\n\r\nA;name=\"v\"\r\n0123456789\r\n0 ; last\r\nX-Sum: 1\r\n\r\n",
     Expect::kDone, 200, "0123456789", true},
    {"UntilClose", "HTTP/1.1 200 OK\r\n\r\nall of it", Expect::kDoneAtClose, 200, "all of it", false},
    {"UntilCloseEmpty", "HTTP/1.0 200 OK\r\n\r\n", Expect::kDoneAtClose, 200, "", false},
    {"NoContent", "HTTP/1.1 204 No Content\r\n\r\n", Expect::kDone, 204, "", true},
    {"NotModifiedIgnoresLength", "HTTP/1.1 304 Not Modified\r\nContent-Length: 99\r\n\r\n", Expect::kDone, 304, "",
     true},
    {"ContinueThenOk", "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok", Expect::kDone,
     200, "ok", true},
    {"TwoContinuesThenOk",
     "HTTP/1.1 100 Continue\r\nX: y\r\n\r\nHTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\nContent-Length: 1\r\n\r\n!",
     Expect::kDone, 200, "!", true},
    {"SwitchingProtocolsIsFinal", "HTTP/1.1 101 Switching Protocols\r\nUpgrade: x\r\n\r\n", Expect::kDone, 101, "",
     true},
    {"EarlyHintsIsFinal", "HTTP/1.1 103 Early Hints\r\n\r\n", Expect::kDone, 103, "", true},
    {"RedirectHasBody", "HTTP/1.1 301 Moved\r\nLocation: /x\r\nContent-Length: 3\r\n\r\nabc", Expect::kDone, 301, "abc",
     true},
    {"NotFound", "HTTP/1.1 404 Not Found\r\nContent-Length: 4\r\nConnection: close\r\n\r\nnope", Expect::kDone, 404,
     "nope", false},
    {"Http10KeepAlive", "HTTP/1.0 200 OK\r\nConnection: keep-alive\r\nContent-Length: 1\r\n\r\nz", Expect::kDone, 200,
     "z", true},
    {"Http10ClosesByDefault", "HTTP/1.0 200 OK\r\nContent-Length: 1\r\n\r\nz", Expect::kDone, 200, "z", false},
    {"ConnectionCloseAmongTokens", "HTTP/1.1 200 OK\r\nConnection: Upgrade, CLOSE\r\nContent-Length: 0\r\n\r\n",
     Expect::kDone, 200, "", false},
    {"ReasonMissing", "HTTP/1.1 200\r\nContent-Length: 1\r\n\r\nq", Expect::kDone, 200, "q", true},
    {"FoldedHeaderLine", "HTTP/1.1 200 OK\r\nX-Long: a\r\n  b\r\nContent-Length: 1\r\n\r\nq", Expect::kDone, 200, "q",
     true},
    {"BinaryBody", std::string("HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\n\0\r\n\xff", 42), Expect::kDone, 200,
     std::string("\0\r\n\xff", 4), true},

    {"BadStatusLine", "HTTP/1.1 OK\r\n\r\n", Expect::kError},
    {"NotHttp", "SSH-2.0-OpenSSH\r\n", Expect::kError},
    {"Http2StatusLine", "HTTP/2 200\r\n\r\n", Expect::kError},
    {"StatusOutOfRange", "HTTP/1.1 999 Odd\r\n\r\n", Expect::kError},
    {"StatusFourDigits", "HTTP/1.1 2000 OK\r\n\r\n", Expect::kError},
    {"HeaderWithoutColon", "HTTP/1.1 200 OK\r\nNoColonHere\r\n\r\n", Expect::kError},
    {"BlankBeforeColon", "HTTP/1.1 200 OK\r\nContent-Length : 1\r\n\r\nx", Expect::kError},
    {"FoldBeforeAnyField", "HTTP/1.1 200 OK\r\n folded\r\n\r\n", Expect::kError},
    {"StrayCarriageReturn", "HTTP/1.1 200 OK\r\nX: a\rb\r\nContent-Length: 0\r\n\r\n", Expect::kError},
    {"LengthAndChunked",
     "HTTP/1.1 200 OK\r\nContent-Length: 5\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n0\r\n\r\n",
     Expect::kError},
    {"ConflictingLengths", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\nContent-Length: 6\r\n\r\nhello!", Expect::kError},
    {"ConflictingLengthsInOneField", "HTTP/1.1 200 OK\r\nContent-Length: 5, 6\r\n\r\nhello!", Expect::kError},
    {"NegativeLength", "HTTP/1.1 200 OK\r\nContent-Length: -1\r\n\r\n", Expect::kError},
    {"LengthNotANumber", "HTTP/1.1 200 OK\r\nContent-Length: 1e3\r\n\r\n", Expect::kError},
    {"LengthEmpty", "HTTP/1.1 200 OK\r\nContent-Length:\r\n\r\n", Expect::kError},
    {"LengthHuge", "HTTP/1.1 200 OK\r\nContent-Length: 99999999999999999999999\r\n\r\n", Expect::kError},
    {"UnknownTransferCoding", "HTTP/1.1 200 OK\r\nTransfer-Encoding: gzip\r\n\r\nxx", Expect::kError},
    {"GzipThenChunked", "HTTP/1.1 200 OK\r\nTransfer-Encoding: gzip, chunked\r\n\r\n0\r\n\r\n", Expect::kError},
    {"ChunkSizeNotHex", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\nhello\r\n0\r\n\r\n",
     Expect::kError},
    {"ChunkSizeMissing", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n\r\nhello\r\n0\r\n\r\n", Expect::kError},
    {"ChunkSizeNegative", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n-5\r\nhello\r\n0\r\n\r\n",
     Expect::kError},
    {"ChunkSizeOverflow", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n10000000000000000\r\n", Expect::kError},
    {"ChunkLongerThanItsSize", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nhello\r\n0\r\n\r\n",
     Expect::kError},
    {"ChunkSizeLineBadEnd", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\rxhello\r\n0\r\n\r\n",
     Expect::kError},
    {"TruncatedByLength", "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nhalf", Expect::kErrorAtClose},
    {"TruncatedInChunk", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhel", Expect::kErrorAtClose},
    {"TruncatedBeforeLastChunk", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n",
     Expect::kErrorAtClose},
    {"TruncatedInTrailer", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n0\r\nX: 1\r\n", Expect::kErrorAtClose},
    {"TruncatedHead", "HTTP/1.1 200 OK\r\nContent-Len", Expect::kErrorAtClose},
    {"NothingAtAll", "", Expect::kErrorAtClose},
    {"HeaderBomb", HeaderBomb(), Expect::kError},
    {"OverCapByLength", "HTTP/1.1 200 OK\r\nContent-Length: 11\r\n\r\n0123456789A", Expect::kError, 0, "", false, 0,
     SmallBodyCap()},
    {"OverCapByChunks", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n6\r\n012345\r\n5\r\n6789A\r\n0\r\n\r\n",
     Expect::kError, 0, "", false, 0, SmallBodyCap()},
    {"OverCapUntilClose", "HTTP/1.1 200 OK\r\n\r\n0123456789A", Expect::kError, 0, "", false, 0, SmallBodyCap()},
    {"AtCapByLength", "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\n0123456789", Expect::kDone, 200, "0123456789", true,
     0, SmallBodyCap()},
};

class ResponseParserTable : public ::testing::TestWithParam<ResponseCase> {
 protected:
  enum class Delivery {
    kFed,        // every byte through FeedResponse
    kIntoTheBody  // body bytes written straight into the rooms the parser opens, as a socket would
  };

  // Delivers `bytes` in pieces of at most `piece` bytes and, when the parser still wants more, tells it of
  // the close.
  static void Run(const ResponseCase& c, size_t piece, Delivery delivery = Delivery::kFed) {
    ResponseState state{};
    BodyBuffer body;
    size_t offset = 0;
    ParseStep step;
    while (offset < c.bytes.size()) {
      const BodyRoom room =
          delivery == Delivery::kIntoTheBody ? OpenBodyInput(state, body, piece, c.limits) : BodyRoom{};
      size_t size = std::min(piece, c.bytes.size() - offset);
      if (room.size > 0) {
        size = std::min(size, room.size);
        std::memcpy(body.spare(), c.bytes.data() + offset, size);
        step = CloseBodyInput(state, body, room, size, c.limits);
      } else {
        step = FeedResponse(state, std::string_view(c.bytes).substr(offset, size), body, c.limits);
      }
      ASSERT_LE(step.consumed, size);
      offset += step.consumed;
      if (step.status != ParseStatus::kNeedMore) break;
      ASSERT_EQ(step.consumed, size) << "need-more must take every byte";
    }
    ParseStatus final_status = step.status;
    const bool closed = final_status == ParseStatus::kNeedMore;
    if (closed && delivery == Delivery::kIntoTheBody) {
      // The receive that finds the close brings nothing into the room it was given.
      const BodyRoom room = OpenBodyInput(state, body, piece, c.limits);
      if (room.size > 0) CloseBodyInput(state, body, room, 0, c.limits);
    }
    if (closed) final_status = FinishAtClose(state);

    switch (c.expect) {
      case Expect::kDone:
      case Expect::kDoneAtClose:
        ASSERT_EQ(final_status, ParseStatus::kDone) << (state.error ? state.error : "");
        EXPECT_EQ(closed, c.expect == Expect::kDoneAtClose);
        EXPECT_EQ(state.head.status, c.status);
        EXPECT_EQ(body, c.body);
        EXPECT_EQ(ConnectionReusable(state), c.reusable);
        EXPECT_EQ(c.bytes.size() - offset, c.left_over);
        break;
      case Expect::kError:
      case Expect::kErrorAtClose:
        EXPECT_EQ(final_status, ParseStatus::kError);
        EXPECT_EQ(closed, c.expect == Expect::kErrorAtClose);
        ASSERT_NE(state.error, nullptr);
        EXPECT_FALSE(ConnectionReusable(state));
        break;
    }
  }
};

TEST_P(ResponseParserTable, Whole) { Run(GetParam(), GetParam().bytes.size() + 1); }
TEST_P(ResponseParserTable, ByteByByte) { Run(GetParam(), 1); }
TEST_P(ResponseParserTable, InSevenBytePieces) { Run(GetParam(), 7); }
TEST_P(ResponseParserTable, IntoTheBodyWhole) { Run(GetParam(), GetParam().bytes.size() + 1, Delivery::kIntoTheBody); }
TEST_P(ResponseParserTable, IntoTheBodyByteByByte) { Run(GetParam(), 1, Delivery::kIntoTheBody); }
TEST_P(ResponseParserTable, IntoTheBodyInSevenBytePieces) { Run(GetParam(), 7, Delivery::kIntoTheBody); }

INSTANTIATE_TEST_SUITE_P(Responses, ResponseParserTable, ::testing::ValuesIn(kCases), CaseName);

TEST(ResponseParser, KeepsTheFinalHeadOnly) {
  ResponseState state{};
  BodyBuffer body;
  const std::string bytes =
      "HTTP/1.1 100 Continue\r\nX-Interim: 1\r\n\r\nHTTP/1.1 200 Fine\r\nSet-Cookie: a=1\r\nset-cookie: b=2\r\n"
      "Content-Length: 0\r\n\r\n";
  ASSERT_EQ(FeedResponse(state, bytes, body, {}).status, ParseStatus::kDone);
  EXPECT_EQ(state.head.reason, "Fine");
  EXPECT_EQ(state.head.Find("X-Interim"), nullptr);
  EXPECT_EQ(state.head.All("Set-Cookie"), (std::vector<std::string_view>{"a=1", "b=2"}));
}

TEST(ResponseParser, HeadIsCompleteBeforeTheBody) {
  ResponseState state{};
  BodyBuffer body;
  FeedResponse(state, "HTTP/1.1 404 Not Found\r\nContent-Length: 100\r\n\r\nsome", body, {});
  EXPECT_TRUE(state.HeadComplete());
  EXPECT_EQ(state.head.status, 404);
}

TEST(ResponseParser, HeaderBlockJustUnderTheLimitPasses) {
  ResponseLimits limits;
  limits.max_header_bytes = 64;
  const std::string head = "HTTP/1.1 200 OK\r\nContent-Length: 0\r\nX: " + std::string(21, 'a') + "\r\n\r\n";
  ASSERT_EQ(head.size(), 64u);
  ResponseState state{};
  BodyBuffer body;
  EXPECT_EQ(FeedResponse(state, head, body, limits).status, ParseStatus::kDone);
  ResponseState longer{};
  EXPECT_EQ(FeedResponse(longer, "HTTP/1.1 200 OK\r\nContent-Length: 0\r\nX: " + std::string(22, 'a') + "\r\n\r\n",
                         body, limits)
                .status,
            ParseStatus::kError);
}

}  // namespace
}  // namespace tarsel::http
