#include "support/recording_http_host.h"

#include <algorithm>
#include <stdexcept>

namespace tarsel::test {
namespace {

constexpr std::chrono::milliseconds kPollStep{20};

}  // namespace

ScriptedAnswer ScriptedAnswer::Ok(const std::string& body, const std::string& extra_headers) {
  return Raw("HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n" + extra_headers + "\r\n" +
             body);
}

RecordingHttpHost::RecordingHttpHost(std::vector<ScriptedAnswer> answers)
    : RecordingHttpHost(std::move(answers), "127.0.0.1", 0) {
  if (!listening()) throw std::runtime_error("test host: cannot listen on 127.0.0.1");
}

RecordingHttpHost::RecordingHttpHost(std::vector<ScriptedAnswer> answers, const char* ip, uint16_t port)
    : listener_(LoopbackSocket::Listen(16, ip, port)), answers_(answers.begin(), answers.end()) {
  if (!listening()) return;
  port_ = listener_.LocalPort();
  acceptor_ = std::thread([this] { AcceptLoop(); });
}

RecordingHttpHost::~RecordingHttpHost() {
  stopping_ = true;
  if (acceptor_.joinable()) acceptor_.join();
  for (auto& server : servers_) server.join();
}

std::vector<RecordedRequest> RecordingHttpHost::Requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

int RecordingHttpHost::Connections() const {
  std::lock_guard lock(mutex_);
  return connections_;
}

bool RecordingHttpHost::WaitForRequests(size_t count, std::chrono::milliseconds timeout) const {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, timeout, [&] { return requests_.size() >= count; });
}

bool RecordingHttpHost::WaitForClosedConnections(int count, std::chrono::milliseconds timeout) const {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, timeout, [&] { return closed_connections_ >= count; });
}

void RecordingHttpHost::AcceptLoop() {
  while (!stopping_) {
    if (!listener_.WaitReadable(kPollStep)) continue;
    LoopbackSocket connection = listener_.Accept();
    if (!connection) continue;
    int number = 0;
    {
      std::lock_guard lock(mutex_);
      number = ++connections_;
    }
    servers_.emplace_back([this, number, c = std::move(connection)]() mutable { Serve(std::move(c), number); });
  }
}

bool RecordingHttpHost::Pause(std::chrono::milliseconds delay) const {
  const auto until = std::chrono::steady_clock::now() + delay;
  while (std::chrono::steady_clock::now() < until) {
    if (stopping_) return false;
    std::this_thread::sleep_for(std::min(kPollStep, delay));
  }
  return !stopping_;
}

// False when the connection is to end.
bool RecordingHttpHost::Answer(const LoopbackSocket& connection, const ScriptedAnswer& answer) {
  if (answer.silent) {
    // Hold the connection, unanswered, until the client leaves or the host stops.
    char byte = 0;
    while (!stopping_) {
      if (connection.WaitReadable(kPollStep) && connection.Receive(&byte, 1) <= 0) break;
    }
    return false;
  }
  if (answer.first_delay.count() > 0 && !Pause(answer.first_delay)) return false;
  const size_t burst = std::min(answer.burst_bytes, answer.bytes.size());
  const auto serving = [this] { return !stopping_; };
  if (burst > 0 && !connection.SendAll(answer.bytes.data(), burst, serving)) return false;
  const size_t piece = answer.piece_bytes == 0 ? std::max<size_t>(answer.bytes.size(), 1) : answer.piece_bytes;
  for (size_t offset = burst, end = 0; offset < answer.bytes.size(); offset = end) {
    end = std::min(offset + piece, answer.bytes.size());
    for (size_t cut : answer.urgent_at)
      if (cut > offset && cut < end) end = cut;
    const auto& urgent = answer.urgent_at;
    if (std::find(urgent.begin(), urgent.end(), offset) != urgent.end() && !connection.SendUrgent('!')) return false;
    if (answer.piece_delay.count() > 0 && !Pause(answer.piece_delay)) return false;
    if (!connection.SendAll(answer.bytes.data() + offset, end - offset, serving)) return false;
    ++pieces_sent_;
  }
  if (answer.reset_after) connection.ResetOnClose();
  return !answer.close_after && !answer.reset_after;
}

void RecordingHttpHost::Serve(LoopbackSocket connection, int number) {
  std::string pending;
  char buffer[4096];
  bool open = true;
  while (open && !stopping_) {
    const size_t end = pending.find("\r\n\r\n");
    if (end == std::string::npos) {
      if (!connection.WaitReadable(kPollStep)) continue;
      const long got = connection.Receive(buffer, sizeof buffer);
      if (got <= 0) break;
      pending.append(buffer, static_cast<size_t>(got));
      continue;
    }
    ScriptedAnswer answer;
    bool have_answer = false;
    {
      std::lock_guard lock(mutex_);
      requests_.push_back({number, pending.substr(0, end + 4)});
      if (!answers_.empty()) {
        answer = std::move(answers_.front());
        answers_.pop_front();
        have_answer = true;
      }
      changed_.notify_all();
    }
    pending.erase(0, end + 4);
    open = have_answer && Answer(connection, answer);
  }
  connection.Close();
  std::lock_guard lock(mutex_);
  ++closed_connections_;
  changed_.notify_all();
}

StalledListener::StalledListener(const char* ip, uint16_t port)
    : ip_(ip), listener_(LoopbackSocket::Listen(0, ip, port)) {
  if (!listener_) throw std::runtime_error(std::string("test host: cannot listen on ") + ip);
  port_ = listener_.LocalPort();
  // With a backlog of 0 the queue holds a connection or two that nobody accepts; every later attempt is dropped by
  // the system and stays unanswered. The first filler takes the queue; the others' attempts are only started, and
  // those beyond the queue hang too.
  for (int i = 0; i < 4; ++i) fillers_.push_back(LoopbackSocket::Connect(port_, /*wait=*/i == 0, ip));
}

std::string StalledListener::address() const {
  const bool v6 = ip_.find(':') != std::string::npos;
  return (v6 ? "[" + ip_ + "]" : ip_) + ":" + std::to_string(port_);
}

uint16_t UnusedLoopbackPort() {
  // Take a port the system hands out, then release it: nothing listens there any more.
  return LoopbackSocket::Listen(1).LocalPort();
}

}  // namespace tarsel::test
