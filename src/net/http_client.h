// The HTTP/1.1 client that fetches the update manifest and the new executable from the download host.
// It runs on the UI thread and starts no thread: while it waits it calls the message pump, so windows
// keep painting and the login browser's events run in the middle of a transfer.
#pragma once

#include <memory>
#include <string>

#include "core/http/body_buffer.h"
#include "net/endpoint.h"
#include "net/http_limits.h"
#include "net/message_pump.h"
#include "net/network_error.h"
#include "net/transfer_progress.h"

namespace tarsel::net {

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
