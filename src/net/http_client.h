// The HTTP/1.1 client that fetches the update manifest and the new executable from the download host.
// It runs on the UI thread and starts no thread: while it waits it calls the message pump, so windows
// keep painting and the login browser's events run in the middle of a transfer.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "core/http/body_buffer.h"

namespace tarsel::net {

// Every failed transfer: name resolution, connection, a time limit, a failing status or redirect,
// a broken or malformed response. Nothing has been kept of the body when it is thrown.
class NetworkError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The program is ending (the pump has seen a quit request) while a transfer was under way. The transfer
// has been stopped and nothing of its body kept. Deliberately not a NetworkError: nothing failed, so the
// caller ends its work without telling the user about the network.
class TransferAbandoned : public std::runtime_error {
 public:
  TransferAbandoned() : std::runtime_error("the transfer was abandoned: the program is ending") {}
};

// Dispatches the window messages that wait (the UI thread's "anti-freeze"). Returns true to go on, false
// once it has seen a quit request: the running transfer then ends at once with TransferAbandoned.
using MessagePump = std::function<bool()>;

// Every limit of the client, in one place. Tests shorten them; the program picks them per fetch.
// Each limit that runs out fails the transfer with a NetworkError that names it. Time spent inside the
// pump (a modal box, say) counts towards the whole-transfer limit but not towards the idle and low-speed
// limits: the socket was not being read meanwhile.
struct HttpLimits {
  std::chrono::milliseconds connect_timeout{120'000};
  std::chrono::milliseconds pump_interval_while_connecting{125};
  std::chrono::milliseconds read_wait_slice{250};  // longest wait for data between two pump calls
  std::chrono::milliseconds idle_timeout{60'000};  // no byte for this long: the transfer fails
  // The whole Get, from its call to the body's last byte (connecting, and reconnecting when a kept
  // connection turns out closed, included); 0: no limit.
  std::chrono::milliseconds transfer_timeout{0};
  // Too slow to go on: fewer than low_speed_bytes of the response arrived within one period of
  // low_speed_period. Periods are consecutive, not sliding: the first starts when the request starts to
  // go out, each next one when the last has been judged. 0 bytes: no such limit.
  uint64_t low_speed_bytes = 0;
  std::chrono::milliseconds low_speed_period{30'000};
  size_t max_header_bytes = 64 * 1024;
  // The body's size cap: a larger Content-Length fails before any memory is taken for it, a chunked or
  // close-delimited body as soon as it grows past it.
  uint64_t max_body_bytes = uint64_t{512} * 1024 * 1024;
};

// How far the body of a running Get has come, for a player who watches a long download. Up to date whenever the
// pump is called.
struct TransferProgress {
  uint64_t body_bytes = 0;              // of the body received so far
  std::optional<uint64_t> body_length;  // as the head announced it; none for a body in chunks or until the close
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

  // GET `path` (absolute, starting with "/") from the server; returns the whole body or throws NetworkError
  // (or TransferAbandoned when the pump reports a quit request).
  // Cookies set by earlier responses go back when they match the URL; the connection is kept for the next
  // Get unless the server closed it or said it would.
  http::BodyBuffer Get(const std::string& path);
  // The same under limits of its own, for fetches that need other ones than the client's.
  http::BodyBuffer Get(const std::string& path, const HttpLimits& limits);
  // The same, keeping `progress` (when given) up to date while the body arrives.
  http::BodyBuffer Get(const std::string& path, const HttpLimits& limits, TransferProgress* progress);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace tarsel::net
