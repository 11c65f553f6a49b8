// TCP sockets on Windows (Winsock 2), for the launcher and its Windows tests.
// winsock2.h must come before windows.h, which would otherwise bring in the old winsock.h.
// clang-format off
#include <winsock2.h>
#include <ws2tcpip.h>
#include <windows.h>
// clang-format on

#include <algorithm>
#include <cstring>
#include <utility>

#include "net/resolved_addresses.h"
#include "net/socket.h"
#include "net/system_error_text_win.h"

namespace tarsel::net {
namespace {

// Winsock is started on first use and cleaned up when the program ends.
class WinsockSession {
 public:
  WinsockSession() {
    WSADATA data{};
    // A failed start is only noted here, so that the destructor calls WSACleanup just for a start
    // that succeeded.
    started_ = WSAStartup(MAKEWORD(2, 2), &data) == 0;
  }
  ~WinsockSession() {
    if (started_) WSACleanup();
  }
  WinsockSession(const WinsockSession&) = delete;
  WinsockSession& operator=(const WinsockSession&) = delete;
  bool started() const { return started_; }

 private:
  bool started_ = false;
};

void EnsureWinsock() {
  // Built once, on the first call, even when several threads arrive together. A failed start is
  // kept as well: later calls throw again and do not try anew.
  static WinsockSession session;
  if (!session.started()) throw NetworkError("Winsock could not be started");
}

// Send and Receive throw ConnectionLost for these codes and a plain NetworkError for others, so a
// caller can tell a dropped peer by the type.
bool IsLostConnection(int code) {
  return code == WSAECONNRESET || code == WSAECONNABORTED || code == WSAENOTCONN || code == WSAESHUTDOWN ||
         code == WSAENETRESET;
}

timeval Timeout(std::chrono::milliseconds slice) {
  // A negative slice counts as 0, which makes select look once and return at once. Otherwise whole
  // seconds and the rest are split: 1500 ms gives 1 s and 500000 microseconds.
  const int64_t ms = std::max<int64_t>(slice.count(), 0);
  return {static_cast<long>(ms / 1000), static_cast<long>((ms % 1000) * 1000)};
}

enum Interest { kRead, kWrite };

// select, not WSAPoll: WSAPoll does not report a refused connection on older Windows.
Readiness Select(SOCKET socket, Interest interest, std::chrono::milliseconds slice) {
  fd_set wanted;
  FD_ZERO(&wanted);
  FD_SET(socket, &wanted);
  // No exception set: on a connected socket it reports urgent (out-of-band) data, which recv does not give, and
  // every wait would be "ready" with nothing to read.
  timeval timeout = Timeout(slice);
  // Winsock ignores the first argument. Only the set for the wanted direction is passed; the other
  // stays null.
  const int ready =
      select(0, interest == kRead ? &wanted : nullptr, interest == kWrite ? &wanted : nullptr, nullptr, &timeout);
  if (ready == SOCKET_ERROR) throw NetworkError("select failed: " + SocketErrorText(WSAGetLastError()));
  // With one socket in the set, a count other than 0 can only mean that socket.
  return ready == 0 ? Readiness::kTimedOut : Readiness::kReady;
}

}  // namespace

std::vector<SocketAddress> ResolveHost(const std::string& host, uint16_t port) {
  EnsureWinsock();
  return ResolveWithTheSystem(host, port, SocketErrorText);
}

void TcpSocket::Close() {
  if (handle_ != kNoSocket) closesocket(static_cast<SOCKET>(handle_));
  // Forgetting the handle makes a second Close do nothing, where closing the same number again
  // could hit a newer socket.
  handle_ = kNoSocket;
}

TcpSocket TcpSocket::StartConnect(const SocketAddress& address) {
  EnsureWinsock();
  const auto* raw = reinterpret_cast<const sockaddr*>(address.bytes);
  const SOCKET socket = ::socket(raw->sa_family, SOCK_STREAM, IPPROTO_TCP);
  if (socket == INVALID_SOCKET) throw NetworkError("cannot create a socket: " + SocketErrorText(WSAGetLastError()));
  // Owned before the calls below that can throw, so the handle is not left as a bare number on
  // those paths.
  TcpSocket owned(static_cast<uintptr_t>(socket), address.text);
  // Must come before connect, which would otherwise block until the attempt succeeds or fails.
  u_long non_blocking = 1;
  if (ioctlsocket(socket, FIONBIO, &non_blocking) != 0)
    throw NetworkError("cannot make the socket non-blocking: " + SocketErrorText(WSAGetLastError()));
  if (connect(socket, raw, address.length) != 0) {
    const int error = WSAGetLastError();
    // WSAEWOULDBLOCK means the attempt is under way, not that it failed; WaitForConnects tells
    // later how it ended.
    if (error != WSAEWOULDBLOCK)
      throw NetworkError("cannot connect to " + address.text + ": " + SocketErrorText(error));
  }
  return owned;
}

// One select covers all the attempts, and states[i] answers for attempts[i]. Attempts still under
// way keep the default state, as they all do when the slice runs out. At least one attempt is
// needed: Winsock's select refuses sets with no socket in them, and that ends in a throw.
std::vector<TcpSocket::ConnectState> TcpSocket::WaitForConnects(std::span<TcpSocket* const> attempts,
                                                                std::chrono::milliseconds slice) {
  // Winsock tells a made connection by writability and a failed attempt by the exception set.
  fd_set connected, failed;
  FD_ZERO(&connected);
  FD_ZERO(&failed);
  for (const TcpSocket* attempt : attempts) {
    FD_SET(static_cast<SOCKET>(attempt->handle_), &connected);
    FD_SET(static_cast<SOCKET>(attempt->handle_), &failed);
  }
  std::vector<ConnectState> states(attempts.size());
  timeval timeout = Timeout(slice);
  const int ready = select(0, nullptr, &connected, &failed, &timeout);
  if (ready == SOCKET_ERROR) throw NetworkError("select failed: " + SocketErrorText(WSAGetLastError()));
  if (ready == 0) return states;
  for (size_t i = 0; i < attempts.size(); ++i) {
    const auto socket = static_cast<SOCKET>(attempts[i]->handle_);
    // On return select has left in each set only the sockets it reports, so a socket in neither is
    // still connecting.
    const bool made = FD_ISSET(socket, &connected) != 0;
    const bool refused = FD_ISSET(socket, &failed) != 0;
    if (!made && !refused) continue;
    int error = 0;
    int length = sizeof error;
    // SO_ERROR holds the reason an attempt failed. If even that cannot be read, the error of the
    // query stands in and the attempt counts as failed.
    if (getsockopt(socket, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error), &length) != 0)
      error = WSAGetLastError();
    // Without this, a failed attempt whose SO_ERROR reads 0 would be taken for a connection.
    if (refused && error == 0) error = WSAECONNREFUSED;
    if (error == 0) {
      states[i].kind = ConnectState::Kind::kConnected;
    } else {
      states[i].kind = ConnectState::Kind::kFailed;
      // Recorded and not thrown, so one failed address does not hide the outcome of the others.
      states[i].failure = "cannot connect to " + attempts[i]->peer_ + ": " + SocketErrorText(error);
    }
  }
  return states;
}

Readiness TcpSocket::WaitReadable(std::chrono::milliseconds slice) {
  return Select(static_cast<SOCKET>(handle_), kRead, slice);
}

Readiness TcpSocket::WaitWritable(std::chrono::milliseconds slice) {
  return Select(static_cast<SOCKET>(handle_), kWrite, slice);
}

size_t TcpSocket::Send(const char* data, size_t size) {
  // send takes an int, so one call offers at most 1073741824 bytes: of 3 GiB, no more than the
  // first 1 GiB. Even a smaller amount may be taken in part, and the caller goes on from the count
  // returned.
  const int chunk = static_cast<int>(std::min<size_t>(size, 1 << 30));
  const int sent = send(static_cast<SOCKET>(handle_), data, chunk, 0);
  if (sent != SOCKET_ERROR) return static_cast<size_t>(sent);
  const int error = WSAGetLastError();
  // Here 0 means that the socket has no room now; WaitWritable tells when to try again.
  if (error == WSAEWOULDBLOCK) return 0;
  if (IsLostConnection(error))
    throw ConnectionLost("connection to " + peer_ + " lost while sending: " + SocketErrorText(error));
  throw NetworkError("sending to " + peer_ + " failed: " + SocketErrorText(error));
}

TcpSocket::Received TcpSocket::Receive(char* buffer, size_t capacity) {
  const int chunk = static_cast<int>(std::min<size_t>(capacity, 1 << 30));
  const int got = recv(static_cast<SOCKET>(handle_), buffer, chunk, 0);
  if (got > 0) return {static_cast<size_t>(got), false, false};
  // recv gives 0 when the peer has ended its side in order. Capacity should be above 0, since an
  // empty buffer can give 0 too and would read as that end.
  if (got == 0) return {0, false, true};
  const int error = WSAGetLastError();
  // Nothing has arrived yet, which is kept apart from the peer's end by its own flag.
  if (error == WSAEWOULDBLOCK) return {0, true, false};
  if (IsLostConnection(error)) throw ConnectionLost("connection to " + peer_ + " lost: " + SocketErrorText(error));
  throw NetworkError("receiving from " + peer_ + " failed: " + SocketErrorText(error));
}

}  // namespace tarsel::net
