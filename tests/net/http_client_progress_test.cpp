// The figures a Get keeps for a player watching a long download: the body's bytes so far, and its length when the
// head announced one, up to date at every pump call.
#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "net/http_client.h"
#include "support/recording_http_host.h"
#include "support/body_printing.h"

namespace tarsel::net {
namespace {

using namespace std::chrono_literals;
using test::RecordingHttpHost;
using test::ScriptedAnswer;

// The letters repeat every 26 bytes, and 16 KiB is 4 bytes more than a multiple of 26, so two
// neighbouring chunks in the wrong order would not compare equal.
std::string Filler(size_t size) {
  std::string body(size, '\0');
  for (size_t i = 0; i < size; ++i) body[i] = static_cast<char>('a' + i % 26);
  return body;
}

struct ProgressCase {
  const char* name;
  bool chunked;
};

class HttpClientProgress : public ::testing::TestWithParam<ProgressCase> {};

TEST_P(HttpClientProgress, FollowsTheBodyAtEveryPump) {
  const std::string body = Filler(256 * 1024);
  std::string bytes;
  if (GetParam().chunked) {
    bytes = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
    for (size_t at = 0; at < body.size(); at += 16 * 1024) {
      char line[16];
      // Each of the 16 chunks is announced as 4000, the hexadecimal form of 16384.
      std::snprintf(line, sizeof line, "%x\r\n", 16 * 1024);
      bytes += line + body.substr(at, 16 * 1024) + "\r\n";
    }
    bytes += "0\r\n\r\n";
  } else {
    bytes = "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
  }
  ScriptedAnswer answer = ScriptedAnswer::Raw(bytes);
  // A framed chunk takes 16384 + 6 + 2 = 16392 bytes, one less than a piece, so the ends of pieces
  // drift across the ends of chunks.
  answer.piece_bytes = 16 * 1024 + 9;
  answer.piece_delay = 20ms;
  RecordingHttpHost host({answer});
  TransferProgress progress;
  std::vector<TransferProgress> seen;
  HttpClient client(ParseEndpoint(host.address()), [&] {
    // Copies the figures as they stand at this pump call; the checks below run on these copies
    // once Get has returned.
    seen.push_back(progress);
    return true;
  });
  EXPECT_TRUE(client.Get("/file", HttpLimits{}, &progress) == body);
  EXPECT_EQ(progress.body_bytes, body.size());
  ASSERT_FALSE(seen.empty());
  size_t distinct = 0;
  for (size_t i = 0; i < seen.size(); ++i) {
    EXPECT_LE(seen[i].body_bytes, body.size());
    if (i > 0) {
      EXPECT_GE(seen[i].body_bytes, seen[i - 1].body_bytes) << "at pump " << i;
      // Counts the changes between neighbouring pumps, not the pumps, since several may run while
      // nothing arrives.
      if (seen[i].body_bytes != seen[i - 1].body_bytes) ++distinct;
    }
    if (GetParam().chunked) {
      // A chunked head announces no length, so the figure stays empty to the end.
      EXPECT_EQ(seen[i].body_length, std::nullopt);
    } else if (seen[i].body_bytes > 0) {
      // Checked only once body bytes have arrived, because before the head is read the length is
      // not yet known.
      EXPECT_EQ(seen[i].body_length, body.size());
    }
  }
  // By length the answer goes out in 16 pieces, so 5 changes leave room for pieces read together
  // between two pumps.
  EXPECT_GE(distinct, 5u) << "the figures moved while the body came";
}

INSTANTIATE_TEST_SUITE_P(Framings, HttpClientProgress,
                         ::testing::Values(ProgressCase{"ByLength", false}, ProgressCase{"InChunks", true}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

}  // namespace
}  // namespace tarsel::net
