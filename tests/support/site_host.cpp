#include "support/site_host.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace tarsel::test {
namespace {

constexpr std::chrono::milliseconds kPollStep{20};

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

const char* Reason(int status) {
  switch (status) {
    case 200:
      return "OK";
    case 301:
      return "Moved Permanently";
    case 302:
      return "Found";
    case 303:
      return "See Other";
    case 404:
      return "Not Found";
    default:
      return "Status";
  }
}

SiteRequest ParseHead(const std::string& head) {
  SiteRequest request;
  request.head = head;
  const size_t space = head.find(' ');
  const size_t second = head.find(' ', space + 1);
  request.method = head.substr(0, space);
  request.target = head.substr(space + 1, second - space - 1);
  return request;
}

size_t ContentLength(const SiteRequest& request) {
  const std::string value = request.Header("Content-Length");
  return value.empty() ? 0 : std::stoul(value);
}

}  // namespace

std::string SiteRequest::Header(const std::string& name) const {
  const std::string wanted = "\r\n" + Lower(name) + ":";
  const std::string lower = Lower(head);
  const size_t at = lower.find(wanted);
  if (at == std::string::npos) return "";
  size_t start = at + wanted.size();
  while (start < head.size() && head[start] == ' ') ++start;
  return head.substr(start, head.find("\r\n", start) - start);
}

SiteHost::SiteHost() : listener_(LoopbackSocket::Listen(64)) {
  if (!listener_) throw std::runtime_error("site host: cannot listen on 127.0.0.1");
  port_ = listener_.LocalPort();
  acceptor_ = std::thread([this] { AcceptLoop(); });
}

SiteHost::~SiteHost() {
  stopping_ = true;
  if (acceptor_.joinable()) acceptor_.join();
  for (auto& server : servers_) server.join();
}

std::string SiteHost::address() const { return "127.0.0.1:" + std::to_string(port_); }

std::string SiteHost::Url(const std::string& path) const { return "http://" + address() + path; }

void SiteHost::Serve(const std::string& path, SitePage page) {
  std::lock_guard lock(mutex_);
  pages_[path] = std::move(page);
}

void SiteHost::Clear() {
  std::lock_guard lock(mutex_);
  pages_.clear();
}

std::vector<SiteRequest> SiteHost::Requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

std::vector<SiteRequest> SiteHost::RequestsFor(const std::string& path) const {
  std::vector<SiteRequest> found;
  for (const SiteRequest& r : Requests())
    if (r.Path() == path) found.push_back(r);
  return found;
}

bool SiteHost::WaitForRequests(const std::string& path, size_t count, std::chrono::milliseconds timeout) const {
  std::unique_lock lock(mutex_);
  return arrived_.wait_for(lock, timeout, [&] {
    return static_cast<size_t>(std::count_if(requests_.begin(), requests_.end(),
                                             [&](const SiteRequest& r) { return r.Path() == path; })) >= count;
  });
}

void SiteHost::ForgetRequests() {
  std::lock_guard lock(mutex_);
  requests_.clear();
}

void SiteHost::AcceptLoop() {
  while (!stopping_) {
    if (!listener_.WaitReadable(kPollStep)) continue;
    LoopbackSocket connection = listener_.Accept();
    if (!connection) continue;
    servers_.emplace_back([this, c = std::move(connection)]() mutable { Serve(std::move(c)); });
  }
}

std::string SiteHost::Answer(const SiteRequest& request) {
  SitePage page{404, "not found", "text/plain", ""};
  {
    std::lock_guard lock(mutex_);
    requests_.push_back(request);
    const auto found = pages_.find(request.Path());
    if (found != pages_.end()) page = found->second;
  }
  arrived_.notify_all();
  return "HTTP/1.1 " + std::to_string(page.status) + " " + Reason(page.status) +
         "\r\nContent-Type: " + page.content_type + "\r\nContent-Length: " + std::to_string(page.body.size()) + "\r\n" +
         page.extra_headers + "\r\n" + page.body;
}

void SiteHost::Serve(LoopbackSocket connection) {
  std::string pending;
  char buffer[4096];
  while (!stopping_) {
    const size_t end = pending.find("\r\n\r\n");
    SiteRequest request;
    size_t body_size = 0;
    if (end != std::string::npos) {
      request = ParseHead(pending.substr(0, end + 4));
      body_size = ContentLength(request);
    }
    if (end == std::string::npos || pending.size() < end + 4 + body_size) {
      if (!connection.WaitReadable(kPollStep)) continue;
      const long got = connection.Receive(buffer, sizeof buffer);
      if (got <= 0) break;
      pending.append(buffer, static_cast<size_t>(got));
      continue;
    }
    pending.erase(0, end + 4 + body_size);
    if (!connection.SendAll(Answer(request))) break;
  }
  connection.Close();
}

}  // namespace tarsel::test
