// The HTTP/1.1 client that fetches the update manifest and the new executable from the download host.
// It runs on the UI thread and starts no thread: while it waits it calls the message pump, so windows
// keep painting and the login browser's events run in the middle of a transfer.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace tarsel::net {

// Every failed transfer: name resolution, connection, a time limit, a failing status or redirect,
// a broken or malformed response. Nothing has been kept of the body when it is thrown.
class NetworkError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Dispatches the window messages that wait (the UI thread's "anti-freeze").
using MessagePump = std::function<void()>;

// Every limit of the client, in one place. Tests shorten them; the program uses the defaults.
struct HttpLimits {
  std::chrono::milliseconds connect_timeout{120'000};
  std::chrono::milliseconds pump_interval_while_connecting{125};
  std::chrono::milliseconds read_wait_slice{250};  // longest wait for data between two pump calls
  std::chrono::milliseconds idle_timeout{60'000};  // no byte for this long: the transfer fails
  size_t max_header_bytes = 64 * 1024;
  uint64_t max_body_bytes = uint64_t{512} * 1024 * 1024;
};

struct Endpoint {
  std::string host;
  uint16_t port = 80;
};

// "host" or "host:port" (port 1-65535). Throws std::invalid_argument for anything else.
Endpoint ParseEndpoint(std::string_view host_port);

class HttpClient {
 public:
  HttpClient(Endpoint server, MessagePump pump, HttpLimits limits = {});
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  // GET `path` (absolute, starting with "/") from the server; returns the whole body or throws NetworkError.
  // Cookies set by earlier responses go back when they match the URL; the connection is kept for the next
  // Get unless the server closed it or said it would.
  std::string Get(const std::string& path);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace tarsel::net
