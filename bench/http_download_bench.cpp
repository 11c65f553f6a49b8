// Download speed and memory of the HTTP client against libcurl, on a loopback host serving 64 MiB by
// Content-Length and in 64 KiB chunks, then the same over HTTPS from nginx with TLS (the tests' TlsTestHost, with
// a test CA made for the run that every client is told to trust). Every download runs as a child process of this
// program, so each gets the same host and its own peak memory (wait4's rusage); the clients take turns run by run
// (ours, libcurl, the curl program) so that drift of the machine's load falls on all of them. The host is a
// forked process of its own: a child's peak memory counts the process it was spawned from, which must
// therefore stay small.
//   http_download_bench [runs]               the comparison (default 7 runs per client and framing)
//   http_download_bench --serve              only the host, on a port it prints (for profiling by hand,
//                                            and for the Windows client under Wine)
//   http_download_bench --client PORT PATH   one download by our client
//   http_download_bench --libcurl PORT PATH  one download by libcurl into a growing memory buffer
//   http_download_bench --client-https PORT PATH / --libcurl-https PORT PATH CA
//                                            the same from https://localhost:PORT (ours trusts SSL_CERT_FILE)
//   http_download_bench --fill               only fill 64 MiB of fresh memory page fault by page fault, as a
//                                            client that lets its writes fault the pages in pays (no network)
#include <netinet/in.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <curl/curl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench_body.h"
#include "net/http_client.h"
#include "support/program_test_pki.h"
#include "support/tls_test_host.h"

extern char** environ;

namespace {

using tarsel::bench::kBodyBytes;
using tarsel::bench::MakeBody;

bool SendAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    const ssize_t sent = send(fd, data, size, MSG_NOSIGNAL);
    if (sent <= 0) return false;
    data += sent;
    size -= static_cast<size_t>(sent);
  }
  return true;
}

// Serves /length (Content-Length) and /chunked, one connection at a time, keeping each open for more requests.
void Serve(int listener, const std::string* by_length, const std::string* by_chunks) {
  for (;;) {
    const int fd = accept(listener, nullptr, nullptr);
    if (fd < 0) return;
    std::string pending;
    char buffer[4096];
    for (;;) {
      const size_t end = pending.find("\r\n\r\n");
      if (end == std::string::npos) {
        const ssize_t got = recv(fd, buffer, sizeof buffer, 0);
        if (got <= 0) break;
        pending.append(buffer, static_cast<size_t>(got));
        continue;
      }
      const bool chunked = pending.compare(0, 13, "GET /chunked ") == 0;
      pending.erase(0, end + 4);
      const std::string head =
          chunked ? "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"
                  : "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(by_length->size()) + "\r\n\r\n";
      const std::string& payload = chunked ? *by_chunks : *by_length;
      if (!SendAll(fd, head.data(), head.size()) || !SendAll(fd, payload.data(), payload.size())) break;
    }
    close(fd);
  }
}

struct Run {
  double seconds;
  double peak_mib;
  bool ok;
};

Run RunChild(const std::vector<std::string>& argv) {
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  if (posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) return {0, 0, false};
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return {seconds, static_cast<double>(usage.ru_maxrss) / 1024.0, WIFEXITED(status) && WEXITSTATUS(status) == 0};
}

struct Figures {
  double median;
  double low;
  double high;
};

Figures Spread(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return {values[values.size() / 2], values.front(), values.back()};
}

int CheckSize(size_t size) {
  if (size == kBodyBytes) return 0;
  std::fprintf(stderr, "wrong size %zu\n", size);
  return 1;
}

int DownloadOnce(const std::string& host, const std::string& path) {
  size_t pumps = 0;
  tarsel::net::HttpClient client(tarsel::net::ParseEndpoint(host), [&] {
    ++pumps;
    return true;
  });
  try {
    if (CheckSize(client.Get(path).size()) != 0) return 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "download failed: %s\n", e.what());
    return 1;
  }
  return pumps > 0 ? 0 : 1;
}

// A growing memory buffer as libcurl's own examples keep one: realloc from the write callback, here
// doubling so that libcurl's side pays no more copies than it must.
struct GrowingBuffer {
  char* data = nullptr;
  size_t size = 0;
  size_t capacity = 0;
  ~GrowingBuffer() { std::free(data); }
};

size_t AppendToBuffer(char* bytes, size_t size, size_t count, void* target) {
  auto* buffer = static_cast<GrowingBuffer*>(target);
  const size_t n = size * count;
  if (buffer->size + n > buffer->capacity) {
    const size_t capacity = std::max(buffer->size + n, buffer->capacity * 2);
    char* grown = static_cast<char*>(std::realloc(buffer->data, capacity));
    if (grown == nullptr) return 0;
    buffer->data = grown;
    buffer->capacity = capacity;
  }
  std::memcpy(buffer->data + buffer->size, bytes, n);
  buffer->size += n;
  return n;
}

// `ca_file` empty: plain HTTP from 127.0.0.1; else HTTPS from localhost, trusting that file alone.
int DownloadWithLibcurl(const std::string& port, const std::string& path, const std::string& ca_file) {
  curl_global_init(CURL_GLOBAL_DEFAULT);
  CURL* curl = curl_easy_init();
  if (curl == nullptr) return 1;
  GrowingBuffer buffer;
  const std::string url = (ca_file.empty() ? "http://127.0.0.1:" : "https://localhost:") + port + path;
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  if (!ca_file.empty()) curl_easy_setopt(curl, CURLOPT_CAINFO, ca_file.c_str());
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, AppendToBuffer);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &buffer);
  curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
  const CURLcode result = curl_easy_perform(curl);
  curl_easy_cleanup(curl);
  curl_global_cleanup();
  if (result != CURLE_OK) {
    std::fprintf(stderr, "libcurl failed: %s\n", curl_easy_strerror(result));
    return 1;
  }
  return CheckSize(buffer.size);
}

// The host's listening socket on 127.0.0.1 at an ephemeral port; -1 on failure.
int Listen(std::string* port) {
  const int listener = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (listener < 0 || bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      listen(listener, 4) != 0 || getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    std::perror("listen");
    return -1;
  }
  *port = std::to_string(ntohs(address.sin_port));
  return listener;
}

// Builds the bodies and serves them; writes one byte to `ready_fd` (when not -1) once it is ready.
[[noreturn]] void RunHost(int listener, int ready_fd) {
  const std::string body = MakeBody();
  const std::string chunked = tarsel::bench::ChunkedFraming(body, 64 * 1024);
  if (ready_fd >= 0) {
    const char ready = 1;
    if (write(ready_fd, &ready, 1) != 1) std::_Exit(1);
    close(ready_fd);
  }
  Serve(listener, &body, &chunked);
  std::_Exit(0);
}

}  // namespace

// HTTPS: nginx with TLS 1.2 and 1.3 (both clients take TLS 1.3 from it) and a test CA made for the run, which our
// client trusts through SSL_CERT_FILE and libcurl and curl are named. "file": nginx serves the body from a file by
// Content-Length; "chunked": nginx ends TLS in front of this program's own host. 0, or 1 when the server could not be
// set up (a machine without nginx).
template <typename Compare>
int CompareOverHttps(const std::string& self, const std::string& plain_port, const Compare& compare) {
  try {
    const tarsel::test::TestPki& pki = tarsel::test::ProgramTestPki();
    const tarsel::test::TlsTestHost tls(pki, static_cast<uint16_t>(std::atoi(plain_port.c_str())));
    // Written by a child: the body's 64 MiB must never be part of this process, whose memory its children's peaks
    // count.
    const pid_t writer = fork();
    if (writer == 0) {
      tls.Serve("/length", MakeBody());
      std::_Exit(0);
    }
    int status = 0;
    if (writer < 0 || waitpid(writer, &status, 0) != writer || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
      throw std::runtime_error("the body could not be written for nginx");
    const std::string ca = pki.File("ca.pem");
    const std::string file_port = std::to_string(tls.Port(tarsel::test::TlsServer::kTrusted));
    const std::string proxy_port = std::to_string(tls.Port(tarsel::test::TlsServer::kProxy));
    compare("HTTPS file",
            {{self, "--client-https", file_port, "/length"},
             {self, "--libcurl-https", file_port, "/length", ca},
             {"curl", "-s", "-f", "--cacert", ca, "-o", "/dev/null", "https://localhost:" + file_port + "/length"}});
    compare("HTTPS chunked",
            {{self, "--client-https", proxy_port, "/chunked"},
             {self, "--libcurl-https", proxy_port, "/chunked", ca},
             {"curl", "-s", "-f", "--cacert", ca, "-o", "/dev/null", "https://localhost:" + proxy_port + "/chunked"}});
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "HTTPS: %s\n", e.what());
    return 1;
  }
}

// The body's memory alone: reserved at once and written in receive-sized pieces, each page faulted in by the write.
int FillOnce() {
  std::string body;
  body.reserve(kBodyBytes);
  const std::string piece(256 * 1024, 'x');
  while (body.size() < kBodyBytes) body.append(piece);
  return body.size() == kBodyBytes ? 0 : 1;
}

int main(int argc, char** argv) {
  if (argc == 4 && std::strcmp(argv[1], "--client") == 0)
    return DownloadOnce(std::string("127.0.0.1:") + argv[2], argv[3]);
  if (argc == 4 && std::strcmp(argv[1], "--libcurl") == 0) return DownloadWithLibcurl(argv[2], argv[3], "");
  if (argc == 4 && std::strcmp(argv[1], "--client-https") == 0)
    return DownloadOnce(std::string("https://localhost:") + argv[2], argv[3]);
  if (argc == 5 && std::strcmp(argv[1], "--libcurl-https") == 0) return DownloadWithLibcurl(argv[2], argv[3], argv[4]);
  if (argc == 2 && std::strcmp(argv[1], "--fill") == 0) return FillOnce();
  std::string port;
  const int listener = Listen(&port);
  if (listener < 0) return 1;
  if (argc == 2 && std::strcmp(argv[1], "--serve") == 0) {
    std::printf("serving /length and /chunked on 127.0.0.1:%s\n", port.c_str());
    std::fflush(stdout);
    RunHost(listener, -1);
  }
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;

  int ready_pipe[2];
  if (pipe(ready_pipe) != 0) return 1;
  const pid_t host = fork();
  if (host == 0) {
    close(ready_pipe[0]);
    RunHost(listener, ready_pipe[1]);
  }
  close(ready_pipe[1]);
  close(listener);
  char ready = 0;
  if (host < 0 || read(ready_pipe[0], &ready, 1) != 1) {
    std::fprintf(stderr, "the host did not start\n");
    return 1;
  }

  char self[4096] = {};
  if (readlink("/proc/self/exe", self, sizeof self - 1) <= 0) return 1;

  std::printf("HTTP and HTTPS download of %zu MiB from a loopback host, %d paired runs: median [min - max]\n",
              kBodyBytes >> 20, runs);
  std::printf("%-15s %-9s %28s %8s %20s\n", "framing", "client", "seconds", "MiB/s", "peak RSS MiB");
  auto row = [](const char* framing, const char* client, const Figures& s, const Figures& m) {
    std::printf("%-15s %-9s %8.4f [%8.4f - %8.4f] %8.0f %6.1f [%5.1f - %5.1f]\n", framing, client, s.median, s.low,
                s.high, static_cast<double>(kBodyBytes >> 20) / s.median, m.median, m.low, m.high);
  };
  int failures = 0;
  std::vector<double> fill_s, fill_m;
  for (int i = 0; i < runs; ++i) {
    const Run fill = RunChild({self, "--fill"});
    failures += !fill.ok;
    fill_s.push_back(fill.seconds);
    fill_m.push_back(fill.peak_mib);
  }
  row("(no network)", "fill", Spread(fill_s), Spread(fill_m));
  // One framing: the three clients in turn, run by run, and how ours compares with libcurl's in each pair.
  const auto compare = [&](const char* framing, const std::vector<std::vector<std::string>>& commands) {
    std::vector<std::vector<double>> seconds(commands.size()), peaks(commands.size());
    std::vector<double> time_ratios, peak_differences;
    for (int i = 0; i < runs; ++i) {
      for (size_t c = 0; c < commands.size(); ++c) {
        const Run run = RunChild(commands[c]);
        failures += !run.ok;
        seconds[c].push_back(run.seconds);
        peaks[c].push_back(run.peak_mib);
      }
      time_ratios.push_back(seconds[0].back() / seconds[1].back());
      peak_differences.push_back(peaks[0].back() - peaks[1].back());
    }
    const char* names[] = {"tarsel", "libcurl", "curl -o"};
    for (size_t c = 0; c < commands.size(); ++c) row(framing, names[c], Spread(seconds[c]), Spread(peaks[c]));
    const Figures ratio = Spread(time_ratios);
    const Figures extra = Spread(peak_differences);
    std::printf(
        "%-15s tarsel/libcurl time, run by run: %.3f [%.3f - %.3f]; peak RSS tarsel - libcurl: %+.1f MiB "
        "[%+.1f - %+.1f]\n",
        framing, ratio.median, ratio.low, ratio.high, extra.median, extra.low, extra.high);
  };
  for (const char* path : {"/length", "/chunked"}) {
    const std::string url = "http://127.0.0.1:" + port + path;
    compare(std::strcmp(path, "/length") == 0 ? "Content-Length" : "chunked",
            {{self, "--client", port, path},
             {self, "--libcurl", port, path},
             {"curl", "-s", "-f", "-o", "/dev/null", url}});
  }
  failures += CompareOverHttps(self, port, compare);
  kill(host, SIGTERM);
  waitpid(host, nullptr, 0);
  if (failures > 0) std::printf("%d downloads FAILED\n", failures);
  return failures > 0 ? 1 : 0;
}
