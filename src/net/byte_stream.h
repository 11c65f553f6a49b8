// What an exchange needs of a connection: a TCP socket as it is for plain HTTP, or TLS over one for HTTPS. Both
// are non-blocking with the same calls as TcpSocket, so the exchange, its limits and the pump between its waits are
// the same over both.
#pragma once

#include <chrono>
#include <cstddef>
#include <utility>

#include "net/socket.h"

namespace tarsel::net {

class ByteStream {
 public:
  using Received = TcpSocket::Received;

  virtual ~ByteStream() = default;
  ByteStream() = default;
  ByteStream(const ByteStream&) = delete;
  ByteStream& operator=(const ByteStream&) = delete;

  // At most `slice`; kReady also when the stream holds bytes already that a Receive would give.
  virtual Readiness WaitReadable(std::chrono::milliseconds slice) = 0;
  virtual Readiness WaitWritable(std::chrono::milliseconds slice) = 0;
  // As TcpSocket's: without waiting, the number of bytes taken (0 when none could be). A stream that takes
  // nothing must be given the same bytes again.
  virtual size_t Send(const char* data, size_t size) = 0;
  // As TcpSocket's: without waiting; `closed` once the peer ended the stream in order.
  virtual Received Receive(char* buffer, size_t capacity) = 0;
};

// Plain HTTP: the socket itself.
class PlainStream final : public ByteStream {
 public:
  explicit PlainStream(TcpSocket socket) : socket_(std::move(socket)) {}

  Readiness WaitReadable(std::chrono::milliseconds slice) override { return socket_.WaitReadable(slice); }
  Readiness WaitWritable(std::chrono::milliseconds slice) override { return socket_.WaitWritable(slice); }
  size_t Send(const char* data, size_t size) override { return socket_.Send(data, size); }
  Received Receive(char* buffer, size_t capacity) override { return socket_.Receive(buffer, capacity); }

 private:
  TcpSocket socket_;
};

}  // namespace tarsel::net
