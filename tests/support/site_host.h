// A small web site for the tests, on 127.0.0.1 at an ephemeral port: it answers each request from a table of
// pages by path (the query is ignored when looking up, kept in the log) and logs every request it receives, so a
// test can tell which page was fetched, how often, with which headers.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "support/loopback_socket.h"

namespace tarsel::test {

struct SitePage {
  int status = 200;
  std::string body;
  std::string content_type = "text/html; charset=utf-8";
  std::string extra_headers;  // whole lines, each ending in "\r\n" (Location, Set-Cookie, Cache-Control)

  static SitePage Html(std::string body) { return SitePage{200, std::move(body)}; }
  static SitePage Redirect(int status, const std::string& location) {
    return SitePage{status, "", "text/html; charset=utf-8", "Location: " + location + "\r\n"};
  }
};

struct SiteRequest {
  std::string method;
  std::string target;  // as sent: path and query
  std::string head;    // the request head as received
  // The value of the header `name` (case-insensitive); empty when it was not sent.
  std::string Header(const std::string& name) const;
  std::string Path() const { return target.substr(0, target.find('?')); }
};

class SiteHost {
 public:
  SiteHost();
  ~SiteHost();
  SiteHost(const SiteHost&) = delete;
  SiteHost& operator=(const SiteHost&) = delete;

  // "127.0.0.1:<port>", as the launcher's host settings take it.
  std::string address() const;
  // "http://127.0.0.1:<port>" + path.
  std::string Url(const std::string& path) const;

  // Serves `page` at `path` (without the query) from now on; pages not in the table answer 404.
  void Serve(const std::string& path, SitePage page);
  void Clear();

  std::vector<SiteRequest> Requests() const;
  // The requests whose path is `path`.
  std::vector<SiteRequest> RequestsFor(const std::string& path) const;
  // Waits until `count` requests for `path` have arrived.
  bool WaitForRequests(const std::string& path, size_t count, std::chrono::milliseconds timeout) const;
  void ForgetRequests();

 private:
  void AcceptLoop();
  void Serve(LoopbackSocket connection);
  std::string Answer(const SiteRequest& request);

  LoopbackSocket listener_;
  uint16_t port_ = 0;
  std::atomic<bool> stopping_{false};
  mutable std::mutex mutex_;
  mutable std::condition_variable arrived_;
  std::map<std::string, SitePage> pages_;
  std::vector<SiteRequest> requests_;
  std::vector<std::thread> servers_;
  std::thread acceptor_;
};

}  // namespace tarsel::test
