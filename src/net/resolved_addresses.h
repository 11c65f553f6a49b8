// The system resolver's answer as the socket files keep it. Both platforms' resolvers speak the same structures
// (addrinfo, sockaddr, getnameinfo), so the walk is written once here; only socket_posix.cpp and socket_win.cpp
// include this header, after their own system headers.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "net/network_error.h"
#include "net/socket.h"

namespace tarsel::net {

// "127.0.0.1:80", "[::1]:80"; "?" when the system cannot say.
inline std::string AddressText(const sockaddr* address, socklen_t length) {
  char host[NI_MAXHOST] = {};
  char service[NI_MAXSERV] = {};
  if (getnameinfo(address, length, host, sizeof host, service, sizeof service, NI_NUMERICHOST | NI_NUMERICSERV) != 0)
    return "?";
  std::string text;
  if (address->sa_family == AF_INET6) {
    text.append("[").append(host).append("]");
  } else {
    text.append(host);
  }
  return text.append(":").append(service);
}

// The addresses getaddrinfo found for `host`, in its order; the list is freed here. Throws NetworkError when none
// is usable.
inline std::vector<SocketAddress> TakeAddressList(addrinfo* found, const std::string& host) {
  const std::unique_ptr<addrinfo, decltype(&freeaddrinfo)> owned(found, &freeaddrinfo);
  std::vector<SocketAddress> addresses;
  for (const addrinfo* entry = found; entry != nullptr; entry = entry->ai_next) {
    if (entry->ai_addrlen > sizeof(SocketAddress::bytes)) continue;
    SocketAddress address;
    std::memcpy(address.bytes, entry->ai_addr, entry->ai_addrlen);
    address.length = static_cast<int>(entry->ai_addrlen);
    address.ipv6 = entry->ai_family == AF_INET6;
    address.text = AddressText(entry->ai_addr, static_cast<socklen_t>(entry->ai_addrlen));
    addresses.push_back(std::move(address));
  }
  if (addresses.empty()) throw NetworkError("host name '" + host + "' has no usable address");
  return addresses;
}

// The TCP addresses of `host` as the system's resolver gives them; when it fails, NetworkError with `reason` of
// its code.
template <typename Reason>
std::vector<SocketAddress> ResolveWithTheSystem(const std::string& host, uint16_t port, Reason reason) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_protocol = IPPROTO_TCP;
  addrinfo* found = nullptr;
  const int rc = getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found);
  if (rc != 0) throw NetworkError("cannot resolve host name '" + host + "': " + reason(rc));
  return TakeAddressList(found, host);
}

}  // namespace tarsel::net
