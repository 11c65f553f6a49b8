// Plain blocking TCP sockets on loopback (127.0.0.1, or ::1 where asked) for the test hosts: POSIX natively,
// Winsock under Windows.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace tarsel::test {

class LoopbackSocket {
 public:
  LoopbackSocket() = default;
  ~LoopbackSocket();
  LoopbackSocket(LoopbackSocket&& other) noexcept;
  LoopbackSocket& operator=(LoopbackSocket&& other) noexcept;
  LoopbackSocket(const LoopbackSocket&) = delete;
  LoopbackSocket& operator=(const LoopbackSocket&) = delete;

  // A socket listening on `ip` (an IPv4 or IPv6 address) at `port`, an ephemeral one when 0. Returns no socket when
  // the address cannot be bound.
  static LoopbackSocket Listen(int backlog, const char* ip = "127.0.0.1", uint16_t port = 0);
  // A connection to ip:port; with `wait` false the connect is only started.
  static LoopbackSocket Connect(uint16_t port, bool wait = true, const char* ip = "127.0.0.1");

  uint16_t LocalPort() const;
  // True when a read (or accept) would not block, waiting at most `timeout`.
  bool WaitReadable(std::chrono::milliseconds timeout) const;
  LoopbackSocket Accept() const;
  // Bytes read (0 at the peer's close, -1 on an error).
  long Receive(char* buffer, size_t capacity) const;
  // Every byte, or false when the peer is gone or `keep_going` (asked while the peer takes nothing) says to stop.
  bool SendAll(const char* data, size_t size, const std::function<bool()>& keep_going = {}) const;
  bool SendAll(const std::string& bytes) const { return SendAll(bytes.data(), bytes.size()); }
  // One byte of urgent data (TCP's out-of-band byte).
  bool SendUrgent(char byte) const;
  // Makes the next close send a reset instead of an orderly end.
  void ResetOnClose() const;
  void Close();
  explicit operator bool() const { return handle_ != kNone; }

 private:
  static constexpr uintptr_t kNone = ~uintptr_t{0};
  explicit LoopbackSocket(uintptr_t handle) : handle_(handle) {}
  uintptr_t handle_ = kNone;
};

}  // namespace tarsel::test
