#include "net/http_client.h"

#include <new>
#include <stdexcept>

#include "core/http/cookie_jar.h"
#include "core/http/request_builder.h"
#include "net/byte_stream.h"
#include "net/exchange.h"
#include "net/pumped_connect.h"
#include "net/pumped_handshake.h"
#include "net/socket.h"

namespace tarsel::net {
namespace {

http::CookieTime Now() { return std::chrono::time_point_cast<std::chrono::seconds>(std::chrono::system_clock::now()); }

// The pump may run any window message; one of them starting another transfer on this client would
// interleave two requests on one connection.
class NotReentered {
 public:
  explicit NotReentered(bool& busy) : busy_(busy) {
    if (busy_) throw std::logic_error("HttpClient::Get called again while a transfer is under way");
    busy_ = true;
  }
  ~NotReentered() { busy_ = false; }
  NotReentered(const NotReentered&) = delete;
  NotReentered& operator=(const NotReentered&) = delete;

 private:
  bool& busy_;
};

// A fresh connection to the server, inside TLS for an https host.
std::unique_ptr<ByteStream> Open(const Endpoint& server, const HttpLimits& limits, TransferWatch& watch) {
  TcpSocket socket = ConnectPumped(server, limits, watch);
  if (server.scheme == Scheme::kHttps) return HandshakePumped(std::move(socket), server.host, limits, watch);
  return std::make_unique<PlainStream>(std::move(socket));
}

}  // namespace

struct HttpClient::State {
  Endpoint server;
  MessagePump pump;
  HttpLimits limits;
  http::CookieJar cookies;
  std::unique_ptr<ByteStream> kept;  // the connection left open by the previous response, if any
  bool busy = false;
};

HttpClient::HttpClient(Endpoint server, MessagePump pump, HttpLimits limits)
    : state_(std::make_unique<State>(State{std::move(server), std::move(pump), limits, {}, {}, false})) {}

HttpClient::~HttpClient() = default;

http::BodyBuffer HttpClient::Get(const std::string& path) { return Get(path, state_->limits); }

http::BodyBuffer HttpClient::Get(const std::string& path, const HttpLimits& limits) {
  return Get(path, limits, nullptr);
}

http::BodyBuffer HttpClient::Get(const std::string& path, const HttpLimits& limits, TransferProgress* progress) {
  State& s = *state_;
  NotReentered guard(s.busy);
  const bool secure = s.server.scheme == Scheme::kHttps;
  const std::string request =
      http::BuildGetRequest(s.server.host, s.server.port, path, s.cookies.HeaderFor(s.server.host, path, Now(), secure),
                            DefaultPort(s.server.scheme));
  const HeadCheck check_head = [&](const http::ResponseHead& head) {
    for (std::string_view set_cookie : head.All("Set-Cookie"))
      s.cookies.Store(set_cookie, s.server.host, path, Now(), secure);
    if (auto failure = http::ResponseFailure(head)) throw NetworkError(*failure);
  };

  TransferWatch watch(limits, s.pump);
  // The connection lives outside the exchange so that any failure, thrown or not, drops it.
  std::unique_ptr<ByteStream> stream = std::move(s.kept);
  // Anything readable on an idle kept connection is its end or bytes never asked for (some hosts say
  // "408" before they drop an idle connection): either way it cannot carry this request.
  if (stream && stream->WaitReadable(std::chrono::milliseconds{0}) == Readiness::kReady) stream.reset();
  const bool reusing = static_cast<bool>(stream);
  for (int attempt = 0;; ++attempt) {
    if (!stream) stream = Open(s.server, limits, watch);
    ExchangeResult result;
    try {
      result = Exchange(*stream, request, limits, watch, check_head, progress);
    } catch (const std::bad_alloc&) {
      // A body within the cap can still be more than a 32-bit process finds room for: a transfer failure too.
      throw NetworkError("the response from " + s.server.host + " is too large to hold in memory");
    }
    if (result.outcome == ExchangeResult::Outcome::kComplete) {
      if (result.reusable) s.kept = std::move(stream);
      return std::move(result.body);
    }
    // A kept connection the host has meanwhile closed is replaced once; a fresh one closing unanswered is a failure.
    if (!reusing || attempt > 0)
      throw NetworkError("the host at " + s.server.host + " closed the connection without answering");
    stream.reset();
  }
}

}  // namespace tarsel::net
