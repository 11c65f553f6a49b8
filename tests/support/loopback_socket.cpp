/*
 * Wraps one TCP socket in a move-only owner for both platforms. Listen and Connect create sockets
 * and Accept yields further ones; each handle belongs to a single LoopbackSocket, whose destructor
 * closes it. An object holding kNone stands for no socket, which is how Listen and Accept report
 * failure. SendAll makes its socket non-blocking while it runs, and Connect without waiting leaves
 * its socket in that mode.
 */
#include "support/loopback_socket.h"

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <stdexcept>
#include <utility>

namespace tarsel::test {
namespace {

#ifdef _WIN32
using Native = SOCKET;
constexpr Native kInvalid = INVALID_SOCKET;
void CloseNative(Native s) { closesocket(s); }
constexpr int kOwnSocket = 0;  // a socket handle goes to no program started without inheritance

// Winsock must be started before the first socket call. The static in EnsureStarted does so once,
// on first use, and cleans up at exit.
struct WinsockUser {
  WinsockUser() {
    WSADATA data{};
    WSAStartup(MAKEWORD(2, 2), &data);
  }
  ~WinsockUser() { WSACleanup(); }
};
void EnsureStarted() { static WinsockUser user; }
#else
using Native = int;
constexpr Native kInvalid = -1;
void CloseNative(Native s) { close(s); }
// Never inherited: the test process starts programs (the browser engine's processes among them) while its hosts
// serve, and a host's socket left open in one of them would keep its connection from ever closing.
constexpr int kOwnSocket = SOCK_CLOEXEC;
void EnsureStarted() {}
#endif

Native ToNative(uintptr_t handle) { return static_cast<Native>(handle); }

struct Address {
  sockaddr_storage storage{};
  socklen_t length = 0;
  int family() const { return storage.ss_family; }
  const sockaddr* get() const { return reinterpret_cast<const sockaddr*>(&storage); }
};

Address LoopbackAddress(uint16_t port, const char* ip) {
  Address address;
  if (std::strchr(ip, ':')) {
    auto* v6 = reinterpret_cast<sockaddr_in6*>(&address.storage);
    v6->sin6_family = AF_INET6;
    v6->sin6_port = htons(port);
    inet_pton(AF_INET6, ip, &v6->sin6_addr);
    address.length = sizeof *v6;
  } else {
    auto* v4 = reinterpret_cast<sockaddr_in*>(&address.storage);
    v4->sin_family = AF_INET;
    v4->sin_port = htons(port);
    inet_pton(AF_INET, ip, &v4->sin_addr);
    address.length = sizeof *v4;
  }
  return address;
}

}  // namespace

LoopbackSocket::~LoopbackSocket() { Close(); }

LoopbackSocket::LoopbackSocket(LoopbackSocket&& other) noexcept : handle_(std::exchange(other.handle_, kNone)) {}

LoopbackSocket& LoopbackSocket::operator=(LoopbackSocket&& other) noexcept {
  // Without this check a self-move would close the socket it is meant to keep.
  if (this != &other) {
    Close();
    handle_ = std::exchange(other.handle_, kNone);
  }
  return *this;
}

void LoopbackSocket::Close() {
  if (handle_ != kNone) CloseNative(ToNative(handle_));
  // Forgetting the handle makes a second Close, or the destructor after it, do nothing; the number
  // may by then belong to another socket.
  handle_ = kNone;
}

LoopbackSocket LoopbackSocket::Listen(int backlog, const char* ip, uint16_t port) {
  EnsureStarted();
  const Address address = LoopbackAddress(port, ip);
  const Native s = socket(address.family(), SOCK_STREAM | kOwnSocket, IPPROTO_TCP);
  if (s == kInvalid) throw std::runtime_error("test host: socket failed");
  LoopbackSocket owned(static_cast<uintptr_t>(s));
  if (address.family() == AF_INET6) {
    // ::1 alone, so that the same port on 127.0.0.1 can be another listener's.
    const int only = 1;
    setsockopt(s, IPPROTO_IPV6, IPV6_V6ONLY, reinterpret_cast<const char*>(&only), sizeof only);
  }
  // A failed bind or listen gives an empty socket rather than an exception, and `owned` closes the
  // handle. With port 0 the system picks one, which LocalPort then reports.
  if (bind(s, address.get(), address.length) != 0 || listen(s, backlog) != 0) return LoopbackSocket();
  return owned;
}

LoopbackSocket LoopbackSocket::Connect(uint16_t port, bool wait, const char* ip) {
  EnsureStarted();
  const Address address = LoopbackAddress(port, ip);
  const Native s = socket(address.family(), SOCK_STREAM | kOwnSocket, IPPROTO_TCP);
  if (s == kInvalid) throw std::runtime_error("test host: socket failed");
  LoopbackSocket owned(static_cast<uintptr_t>(s));
  // The mode is set before connect so that connect returns at once. It then usually reports an
  // error for a connection in progress, which is why rc counts only when waiting.
  if (!wait) {
#ifdef _WIN32
    u_long on = 1;
    ioctlsocket(s, FIONBIO, &on);
#else
    fcntl(s, F_SETFL, fcntl(s, F_GETFL, 0) | O_NONBLOCK);
#endif
  }
  const int rc = connect(s, address.get(), address.length);
  if (wait && rc != 0) throw std::runtime_error("test host: cannot connect");
  return owned;
}

uint16_t LoopbackSocket::LocalPort() const {
  sockaddr_storage address{};
  socklen_t length = sizeof address;
  getsockname(ToNative(handle_), reinterpret_cast<sockaddr*>(&address), &length);
  return address.ss_family == AF_INET6 ? ntohs(reinterpret_cast<const sockaddr_in6*>(&address)->sin6_port)
                                       : ntohs(reinterpret_cast<const sockaddr_in*>(&address)->sin_port);
}

bool LoopbackSocket::WaitReadable(std::chrono::milliseconds timeout) const {
#ifdef _WIN32
  fd_set readable;
  FD_ZERO(&readable);
  FD_SET(ToNative(handle_), &readable);
  // The timeout splits into seconds and microseconds: 1500 ms gives 1 and 500000.
  timeval tv{static_cast<long>(timeout.count() / 1000), static_cast<long>((timeout.count() % 1000) * 1000)};
  return select(0, &readable, nullptr, nullptr, &tv) > 0;
#else
  pollfd entry{ToNative(handle_), POLLIN, 0};
  return poll(&entry, 1, static_cast<int>(timeout.count())) > 0;
#endif
}

LoopbackSocket LoopbackSocket::Accept() const {
#ifdef _WIN32
  const Native s = accept(ToNative(handle_), nullptr, nullptr);
#else
  // An accepted socket does not take over close-on-exec from the listener, so it is asked for
  // again.
  const Native s = accept4(ToNative(handle_), nullptr, nullptr, kOwnSocket);
#endif
  return s == kInvalid ? LoopbackSocket() : LoopbackSocket(static_cast<uintptr_t>(s));
}

long LoopbackSocket::Receive(char* buffer, size_t capacity) const {
  return static_cast<long>(recv(ToNative(handle_), buffer, static_cast<int>(capacity), 0));
}

namespace {

void SetNonBlocking(Native s, bool on) {
#ifdef _WIN32
  u_long value = on ? 1 : 0;
  ioctlsocket(s, FIONBIO, &value);
#else
  const int flags = fcntl(s, F_GETFL, 0);
  fcntl(s, F_SETFL, on ? flags | O_NONBLOCK : flags & ~O_NONBLOCK);
#endif
}

// Meaningful only straight after a failed call, before another one overwrites the error code.
bool WouldBlock() {
#ifdef _WIN32
  return WSAGetLastError() == WSAEWOULDBLOCK;
#else
  return errno == EAGAIN || errno == EWOULDBLOCK;
#endif
}

// True when a send may take bytes now (or would fail at once), waiting at most `timeout`.
bool WaitWritable(Native s, std::chrono::milliseconds timeout) {
#ifdef _WIN32
  fd_set writable;
  fd_set failed;
  FD_ZERO(&writable);
  FD_ZERO(&failed);
  FD_SET(s, &writable);
  FD_SET(s, &failed);
  timeval tv{static_cast<long>(timeout.count() / 1000), static_cast<long>((timeout.count() % 1000) * 1000)};
  return select(0, nullptr, &writable, &failed, &tv) > 0;
#else
  pollfd entry{s, POLLOUT, 0};
  return poll(&entry, 1, static_cast<int>(timeout.count())) > 0;
#endif
}

}  // namespace

bool LoopbackSocket::SendAll(const char* data, size_t size, const std::function<bool()>& keep_going) const {
  // Under Wine a blocking send that waits for room can miss the peer's reset and wait forever; sending without
  // blocking, with short waits for room in between, sees the reset as the error it is.
  const Native s = ToNative(handle_);
  SetNonBlocking(s, true);
  bool sent_all = true;
  while (size > 0) {
#ifdef _WIN32
    // Winsock takes the length as an int; the loop sends what lies beyond INT_MAX in later turns.
    const int sent = send(s, data, static_cast<int>(std::min<size_t>(size, INT_MAX)), 0);
#else
    // Without MSG_NOSIGNAL, sending to a closed peer would raise SIGPIPE, which ends the process
    // by default.
    const ssize_t sent = send(s, data, size, MSG_NOSIGNAL);
#endif
    if (sent > 0) {
      data += sent;
      size -= static_cast<size_t>(sent);
      continue;
    }
    // The error code is read only after a negative result, and keep_going is asked only when there
    // was no room, so a peer that keeps reading is not interrupted.
    if (sent == 0 || !WouldBlock() || (keep_going && !keep_going())) {
      sent_all = false;
      break;
    }
    // The result is not needed: after room, an error or 50 ms, the next send finds out which it
    // was.
    WaitWritable(s, std::chrono::milliseconds{50});
  }
  // Receive relies on blocking mode, so it is restored after a failure as well.
  SetNonBlocking(s, false);
  return sent_all;
}

bool LoopbackSocket::SendUrgent(char byte) const {
#ifdef _WIN32
  return send(ToNative(handle_), &byte, 1, MSG_OOB) == 1;
#else
  return send(ToNative(handle_), &byte, 1, MSG_OOB | MSG_NOSIGNAL) == 1;
#endif
}

void LoopbackSocket::ResetOnClose() const {
  // Lingering with a time of 0 drops unsent data and sends the reset at close.
  linger option{};
  option.l_onoff = 1;
  option.l_linger = 0;
  setsockopt(ToNative(handle_), SOL_SOCKET, SO_LINGER, reinterpret_cast<const char*>(&option), sizeof option);
}

}  // namespace tarsel::test
