// An HTTP host for the tests, on 127.0.0.1 at an ephemeral port. It logs the exact bytes of every
// request it receives and answers each with the next scripted answer: all at once or dribbled slowly,
// then keeping the connection, closing it or resetting it; or it stays silent.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "support/loopback_socket.h"

namespace tarsel::test {

struct ScriptedAnswer {
  std::string bytes;
  size_t piece_bytes = 0;                    // 0: send all at once; otherwise pieces of this size...
  std::chrono::milliseconds piece_delay{0};  // ...each after this pause
  std::chrono::milliseconds first_delay{0};  // a pause before anything goes out
  size_t burst_bytes = 0;                    // the first bytes that go out at once, before any piece
  bool close_after = false;                  // end the connection once the bytes are out
  bool reset_after = false;                  // abort the connection (RST) once the bytes are out
  bool silent = false;                       // send nothing and hold the connection until the host stops
  // Offsets into `bytes` where one byte of urgent (out-of-band) data goes out first, just before the pause
  // of the piece that starts there (pieces are also cut at these offsets). Urgent data is not part of the
  // stream a client reads.
  std::vector<size_t> urgent_at;

  static ScriptedAnswer Ok(const std::string& body, const std::string& extra_headers = "");
  static ScriptedAnswer Raw(std::string bytes) { return ScriptedAnswer{std::move(bytes)}; }
  static ScriptedAnswer Silent() {
    ScriptedAnswer answer;
    answer.silent = true;
    return answer;
  }
};

struct RecordedRequest {
  int connection = 0;  // 1 for the first connection accepted, 2 for the next...
  std::string bytes;   // the request head exactly as received
};

class RecordingHttpHost {
 public:
  explicit RecordingHttpHost(std::vector<ScriptedAnswer> answers);
  // On a given loopback address and port (for the Host field without a port: port 80 on 127.x.y.z).
  // Check listening() afterwards: the port may be taken or need privileges.
  RecordingHttpHost(std::vector<ScriptedAnswer> answers, const char* ip, uint16_t port);
  ~RecordingHttpHost();
  RecordingHttpHost(const RecordingHttpHost&) = delete;
  RecordingHttpHost& operator=(const RecordingHttpHost&) = delete;

  bool listening() const { return static_cast<bool>(listener_); }
  uint16_t port() const { return port_; }
  std::string address() const { return "127.0.0.1:" + std::to_string(port_); }
  std::vector<RecordedRequest> Requests() const;
  int Connections() const;
  // Pieces of answers sent so far (for the tests that watch a slow transfer progress).
  int PiecesSent() const { return pieces_sent_.load(); }
  // Waits until `count` requests have arrived.
  bool WaitForRequests(size_t count, std::chrono::milliseconds timeout) const;
  // Waits until `count` connections have ended on the host's side.
  bool WaitForClosedConnections(int count, std::chrono::milliseconds timeout) const;

 private:
  void AcceptLoop();
  void Serve(LoopbackSocket connection, int number);
  bool Answer(const LoopbackSocket& connection, const ScriptedAnswer& answer);
  bool Pause(std::chrono::milliseconds delay) const;

  LoopbackSocket listener_;
  uint16_t port_ = 0;
  std::atomic<bool> stopping_{false};
  std::atomic<int> pieces_sent_{0};
  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  std::deque<ScriptedAnswer> answers_;
  std::vector<RecordedRequest> requests_;
  int connections_ = 0;
  int closed_connections_ = 0;
  std::vector<std::thread> servers_;
  std::thread acceptor_;
};

// A listener whose backlog is full: a connection attempt to it gets no answer at all, as with a host
// that drops the attempt, until the attempt is given up.
class StalledListener {
 public:
  // On `ip` (127.0.0.1, ::1) at `port`, an ephemeral one when 0.
  explicit StalledListener(const char* ip = "127.0.0.1", uint16_t port = 0);
  uint16_t port() const { return port_; }
  // "127.0.0.1:port" or "[::1]:port".
  std::string address() const;

 private:
  std::string ip_;
  LoopbackSocket listener_;
  std::vector<LoopbackSocket> fillers_;
  uint16_t port_ = 0;
};

// A port on 127.0.0.1 where nothing listens: connections are refused.
uint16_t UnusedLoopbackPort();

}  // namespace tarsel::test
