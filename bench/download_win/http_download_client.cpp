// http_download_client <port> [runs]
// The Windows half of the download benchmark (tools/bench-download-wine.sh runs it under Wine against the
// native benchmark's host): the client over Winsock fetches /length and /chunked (64 MiB each) from
// 127.0.0.1:<port> `runs` times each and prints, per framing, the seconds of one download (median
// [min - max], timed inside this process: Wine's start-up would drown a 64 MiB download) and, at the end,
// the process's peak working set.
#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "net/http_client.h"

namespace {

constexpr size_t kBodyBytes = size_t{64} * 1024 * 1024;

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: http_download_client <port> [runs]\n");
    return 2;
  }
  const std::string port = argv[1];
  const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 7;
  int failures = 0;
  std::printf("HTTP download of %zu MiB under Windows (Winsock), %d runs: median [min - max]\n", kBodyBytes >> 20,
              runs);
  for (const char* path : {"/length", "/chunked"}) {
    std::vector<double> seconds;
    for (int i = 0; i < runs; ++i) {
      size_t pumps = 0;
      tarsel::net::HttpClient client(tarsel::net::ParseEndpoint("127.0.0.1:" + port), [&] {
        ++pumps;
        return true;
      });
      const auto start = std::chrono::steady_clock::now();
      try {
        const tarsel::http::BodyBuffer body = client.Get(path);
        if (body.size() != kBodyBytes) ++failures;
      } catch (const std::exception& e) {
        std::fprintf(stderr, "download failed: %s\n", e.what());
        ++failures;
      }
      seconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
      if (pumps == 0) ++failures;
    }
    std::sort(seconds.begin(), seconds.end());
    const double median = seconds[seconds.size() / 2];
    std::printf("%-15s tarsel    %8.4f [%8.4f - %8.4f] s %8.0f MiB/s\n",
                std::string(path) == "/length" ? "Content-Length" : "chunked", median, seconds.front(),
                seconds.back(), static_cast<double>(kBodyBytes >> 20) / median);
  }
  PROCESS_MEMORY_COUNTERS counters{};
  counters.cb = sizeof counters;
  if (GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters))
    std::printf("peak working set: %.1f MiB\n", static_cast<double>(counters.PeakWorkingSetSize) / (1024.0 * 1024.0));
  if (failures > 0) std::printf("%d downloads FAILED\n", failures);
  return failures > 0 ? 1 : 0;
}
