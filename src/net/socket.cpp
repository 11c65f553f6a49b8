// What every platform's TcpSocket shares: ownership moves, and the socket closes with its owner.
#include "net/socket.h"

#include <utility>

namespace tarsel::net {

TcpSocket::~TcpSocket() { Close(); }

TcpSocket::TcpSocket(TcpSocket&& other) noexcept
    : handle_(std::exchange(other.handle_, kNoSocket)), peer_(std::move(other.peer_)) {}

TcpSocket& TcpSocket::operator=(TcpSocket&& other) noexcept {
  if (this != &other) {
    Close();
    handle_ = std::exchange(other.handle_, kNoSocket);
    peer_ = std::move(other.peer_);
  }
  return *this;
}

}  // namespace tarsel::net
