// Throughput of the response parser and the chunked decoder alone, over bytes in memory (no sockets): a
// 64 MiB body in 4 KiB and in 64 KiB chunks, fed whole and in 1500-byte pieces (one Ethernet frame's
// worth), through FeedResponse (the body appended to a string of its own) and through the receive-into-
// the-body path (OpenBodyInput/CloseBodyInput, a memcpy standing in for the socket's copy), with the
// same body by Content-Length for scale. Each case runs several times; median and range are printed.
//   http_parser_bench [runs]   (default 9)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench_body.h"
#include "core/http/body_input.h"
#include "core/http/response_parser.h"

namespace {

using tarsel::http::ParseStatus;

using tarsel::bench::kBodyBytes;

std::string ChunkedResponse(const std::string& body, size_t chunk) {
  return "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n" + tarsel::bench::ChunkedFraming(body, chunk);
}

std::string LengthResponse(const std::string& body) {
  return "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

// Feeds `response` in pieces of `piece` bytes (0: whole) to FeedResponse; the body it gives.
tarsel::http::BodyBuffer ByFeed(const std::string& response, size_t piece) {
  tarsel::http::ResponseState state{};
  const tarsel::http::ResponseLimits limits;
  tarsel::http::BodyBuffer body;
  const size_t step = piece == 0 ? response.size() : piece;
  for (size_t at = 0; at < response.size(); at += step) {
    const auto parsed = tarsel::http::FeedResponse(
        state, std::string_view(response).substr(at, std::min(step, response.size() - at)), body, limits);
    if (parsed.status != ParseStatus::kNeedMore) break;
  }
  return body;
}

// The same through the body's own storage: each "receive" copies at most `piece` bytes into the room the
// parser opens, as a socket would; the head goes through FeedResponse.
tarsel::http::BodyBuffer InPlace(const std::string& response, size_t piece) {
  tarsel::http::ResponseState state{};
  const tarsel::http::ResponseLimits limits;
  tarsel::http::BodyBuffer body;
  const size_t step = piece == 0 ? response.size() : piece;
  size_t at = 0;
  while (at < response.size()) {
    const auto room = tarsel::http::OpenBodyInput(state, body, 256 * 1024, limits);
    if (room.size == 0) {
      const size_t take = std::min<size_t>({step, 4096, response.size() - at});
      const auto parsed = tarsel::http::FeedResponse(state, std::string_view(response).substr(at, take), body, limits);
      at += take;
      if (parsed.status != ParseStatus::kNeedMore) break;
      continue;
    }
    const size_t take = std::min({step, room.size, response.size() - at});
    std::memcpy(body.spare(), response.data() + at, take);
    at += take;
    if (tarsel::http::CloseBodyInput(state, body, room, take, limits).status != ParseStatus::kNeedMore) break;
  }
  return body;
}

struct Case {
  const char* framing;
  const std::string* response;
  const char* path;
  tarsel::http::BodyBuffer (*run)(const std::string&, size_t);
  size_t piece;
};

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
  const std::string body = tarsel::bench::MakeBody();
  const std::string chunked_4k = ChunkedResponse(body, 4096);
  const std::string chunked_64k = ChunkedResponse(body, 65536);
  const std::string by_length = LengthResponse(body);
  const Case cases[] = {
      {"chunked 64 KiB", &chunked_64k, "feed", ByFeed, 0},     {"chunked 64 KiB", &chunked_64k, "feed", ByFeed, 1500},
      {"chunked 64 KiB", &chunked_64k, "in place", InPlace, 0}, {"chunked 64 KiB", &chunked_64k, "in place", InPlace, 1500},
      {"chunked 4 KiB", &chunked_4k, "feed", ByFeed, 0},       {"chunked 4 KiB", &chunked_4k, "feed", ByFeed, 1500},
      {"chunked 4 KiB", &chunked_4k, "in place", InPlace, 0},   {"chunked 4 KiB", &chunked_4k, "in place", InPlace, 1500},
      {"Content-Length", &by_length, "feed", ByFeed, 0},       {"Content-Length", &by_length, "feed", ByFeed, 1500},
      {"Content-Length", &by_length, "in place", InPlace, 0},   {"Content-Length", &by_length, "in place", InPlace, 1500},
  };
  std::printf("HTTP response parser over %zu MiB in memory, %d runs: GB/s of response bytes, median [min - max]\n",
              kBodyBytes >> 20, runs);
  std::printf("%-15s %-9s %-7s %28s\n", "framing", "path", "pieces", "GB/s");
  int failures = 0;
  for (const Case& c : cases) {
    std::vector<double> rates;
    for (int i = 0; i < runs; ++i) {
      const auto start = std::chrono::steady_clock::now();
      const tarsel::http::BodyBuffer decoded = c.run(*c.response, c.piece);
      const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      if (decoded != body) ++failures;
      rates.push_back(static_cast<double>(c.response->size()) / seconds / 1e9);
    }
    std::sort(rates.begin(), rates.end());
    std::printf("%-15s %-9s %-7s %8.2f [%8.2f - %8.2f]\n", c.framing, c.path, c.piece == 0 ? "whole" : "1500",
                rates[rates.size() / 2], rates.front(), rates.back());
  }
  if (failures > 0) std::printf("%d runs decoded a wrong body\n", failures);
  return failures > 0 ? 1 : 0;
}
