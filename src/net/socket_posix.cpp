// TCP sockets on POSIX systems, for the native build of the client (tests under the sanitizers,
// fuzzing, benchmarks).
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>
#include <utility>

#include "net/resolved_addresses.h"
#include "net/socket.h"

namespace tarsel::net {
namespace {

std::string ErrorText(int code) { return std::system_category().message(code); }

bool IsLostConnection(int code) {
  return code == ECONNRESET || code == EPIPE || code == ECONNABORTED || code == ENOTCONN;
}

Readiness Poll(int fd, short events, std::chrono::milliseconds slice, short* revents) {
  pollfd entry{fd, events, 0};
  for (;;) {
    const int ready = poll(&entry, 1, static_cast<int>(std::max<int64_t>(slice.count(), 0)));
    if (ready > 0) {
      *revents = entry.revents;
      return Readiness::kReady;
    }
    if (ready == 0) return Readiness::kTimedOut;
    // A signal cut the wait short: the caller's slices keep their own time, so an early return is enough.
    if (errno == EINTR) return Readiness::kTimedOut;
    throw NetworkError("poll failed: " + ErrorText(errno));
  }
}

}  // namespace

std::vector<SocketAddress> ResolveHost(const std::string& host, uint16_t port) {
  return ResolveWithTheSystem(host, port,
                              [](int rc) { return rc == EAI_SYSTEM ? ErrorText(errno) : gai_strerror(rc); });
}

void TcpSocket::Close() {
  if (handle_ != kNoSocket) close(static_cast<int>(handle_));
  handle_ = kNoSocket;
}

TcpSocket TcpSocket::StartConnect(const SocketAddress& address) {
  const auto* raw = reinterpret_cast<const sockaddr*>(address.bytes);
  const int fd = socket(raw->sa_family, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP);
  if (fd < 0) throw NetworkError("cannot create a socket: " + ErrorText(errno));
  TcpSocket owned(static_cast<uintptr_t>(fd), address.text);
  const int flags = fcntl(fd, F_GETFL, 0);
  if (flags < 0 || fcntl(fd, F_SETFL, flags | O_NONBLOCK) < 0)
    throw NetworkError("cannot make the socket non-blocking: " + ErrorText(errno));
  if (connect(fd, raw, static_cast<socklen_t>(address.length)) != 0 && errno != EINPROGRESS && errno != EINTR)
    throw NetworkError("cannot connect to " + address.text + ": " + ErrorText(errno));
  return owned;
}

std::vector<TcpSocket::ConnectState> TcpSocket::WaitForConnects(std::span<TcpSocket* const> attempts,
                                                                 std::chrono::milliseconds slice) {
  std::vector<pollfd> entries;
  for (const TcpSocket* attempt : attempts) entries.push_back({static_cast<int>(attempt->handle_), POLLOUT, 0});
  std::vector<ConnectState> states(attempts.size());
  const int ready = poll(entries.data(), entries.size(), static_cast<int>(std::max<int64_t>(slice.count(), 0)));
  // A signal that cut the wait short is a wait that ended early: the caller's slices keep their own time.
  if (ready < 0 && errno != EINTR) throw NetworkError("poll failed: " + ErrorText(errno));
  if (ready <= 0) return states;
  for (size_t i = 0; i < entries.size(); ++i) {
    if (entries[i].revents == 0) continue;
    int error = 0;
    socklen_t length = sizeof error;
    if (getsockopt(entries[i].fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0) error = errno;
    // A hang-up without an error is a connection that ended before it could be used.
    if (error == 0 && (entries[i].revents & (POLLERR | POLLHUP))) error = ECONNRESET;
    if (error == 0) {
      states[i].kind = ConnectState::Kind::kConnected;
    } else {
      states[i].kind = ConnectState::Kind::kFailed;
      states[i].failure = "cannot connect to " + attempts[i]->peer_ + ": " + ErrorText(error);
    }
  }
  return states;
}

Readiness TcpSocket::WaitReadable(std::chrono::milliseconds slice) {
  // POLLIN alone: urgent data (POLLPRI) is not asked for, as recv would not give it.
  short revents = 0;
  return Poll(static_cast<int>(handle_), POLLIN, slice, &revents);
}

Readiness TcpSocket::WaitWritable(std::chrono::milliseconds slice) {
  short revents = 0;
  return Poll(static_cast<int>(handle_), POLLOUT, slice, &revents);
}

size_t TcpSocket::Send(const char* data, size_t size) {
  // MSG_NOSIGNAL: a peer that has gone away must not raise SIGPIPE in the whole process.
  const ssize_t sent = send(static_cast<int>(handle_), data, size, MSG_NOSIGNAL);
  if (sent >= 0) return static_cast<size_t>(sent);
  if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) return 0;
  if (IsLostConnection(errno))
    throw ConnectionLost("connection to " + peer_ + " lost while sending: " + ErrorText(errno));
  throw NetworkError("sending to " + peer_ + " failed: " + ErrorText(errno));
}

TcpSocket::Received TcpSocket::Receive(char* buffer, size_t capacity) {
  const ssize_t got = recv(static_cast<int>(handle_), buffer, capacity, 0);
  if (got > 0) return {static_cast<size_t>(got), false, false};
  if (got == 0) return {0, false, true};
  if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) return {0, true, false};
  if (IsLostConnection(errno)) throw ConnectionLost("connection to " + peer_ + " lost: " + ErrorText(errno));
  throw NetworkError("receiving from " + peer_ + " failed: " + ErrorText(errno));
}

}  // namespace tarsel::net
