// The little the HTTP client needs from a TCP socket, implemented once per platform
// (socket_posix.cpp, socket_win.cpp). Sockets are non-blocking: every wait is bounded by the caller,
// which calls the message pump between waits.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "net/network_error.h"

namespace tarsel::net {

// One address of the host, kept as raw bytes so that this header needs no platform header.
struct SocketAddress {
  alignas(8) unsigned char bytes[128] = {};  // a sockaddr_in or sockaddr_in6
  int length = 0;
  bool ipv6 = false;
  std::string text;  // for messages: "127.0.0.1:8080"
};

// The host's addresses, in the resolver's order. Blocks for as long as the system's resolver takes (the client
// calls it on a thread of its own: pumped_resolve.h). Throws NetworkError when the name does not resolve.
std::vector<SocketAddress> ResolveHost(const std::string& host, uint16_t port);

// The peer closed or reset the connection while we were sending or receiving.
class ConnectionLost : public NetworkError {
 public:
  using NetworkError::NetworkError;
};

enum class Readiness { kReady, kTimedOut };

class TcpSocket {
 public:
  TcpSocket() = default;
  ~TcpSocket();
  TcpSocket(TcpSocket&& other) noexcept;
  TcpSocket& operator=(TcpSocket&& other) noexcept;
  TcpSocket(const TcpSocket&) = delete;
  TcpSocket& operator=(const TcpSocket&) = delete;

  // A non-blocking socket whose connection to `address` has been started. Throws NetworkError when
  // the attempt fails at once.
  static TcpSocket StartConnect(const SocketAddress& address);

  // Where a started connection attempt stands.
  struct ConnectState {
    enum class Kind { kPending, kConnected, kFailed };
    Kind kind = Kind::kPending;
    std::string failure;  // why it failed, naming the address
  };
  // Waits at most `slice` until one of `attempts` (sockets from StartConnect) has connected or failed, then says
  // where each of them stands. At most kMostAttemptsAtOnce.
  static std::vector<ConnectState> WaitForConnects(std::span<TcpSocket* const> attempts,
                                                   std::chrono::milliseconds slice);
  static constexpr size_t kMostAttemptsAtOnce = 32;
  Readiness WaitReadable(std::chrono::milliseconds slice);
  Readiness WaitWritable(std::chrono::milliseconds slice);

  // Without waiting: the number of bytes taken (0 when none could be), or throws ConnectionLost when the
  // peer is gone and NetworkError for any other failure.
  size_t Send(const char* data, size_t size);

  struct Received {
    size_t bytes = 0;
    bool would_block = false;  // nothing waiting yet
    bool closed = false;       // the peer ended the connection in order
  };
  // Without waiting. Throws ConnectionLost for a reset connection, NetworkError for any other failure.
  Received Receive(char* buffer, size_t capacity);

  explicit operator bool() const { return handle_ != kNoSocket; }

 private:
  static constexpr uintptr_t kNoSocket = ~uintptr_t{0};
  explicit TcpSocket(uintptr_t handle, std::string peer) : handle_(handle), peer_(std::move(peer)) {}
  void Close();

  uintptr_t handle_ = kNoSocket;  // SOCKET on Windows, a file descriptor elsewhere
  std::string peer_;              // for messages
};

}  // namespace tarsel::net
