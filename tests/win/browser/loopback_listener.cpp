#include "loopback_listener.h"

#include <ws2tcpip.h>

#include <algorithm>
#include <stdexcept>

namespace tarsel::test {
namespace {

constexpr size_t kMaxRequestHead = 64 * 1024;

}  // namespace

LoopbackListener::LoopbackListener() {
  WSADATA data;
  if (WSAStartup(MAKEWORD(2, 2), &data) != 0) throw std::runtime_error("WSAStartup failed");
  listener_ = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  sockaddr_in address = {};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  int length = sizeof address;
  // The zeroed address asks for port 0, so the system picks a free one; getsockname then writes
  // the chosen port back into the address.
  if (listener_ == INVALID_SOCKET || bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      listen(listener_, 16) != 0 || getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    // The destructor does not run when a constructor throws, so each failure path undoes its own
    // steps.
    if (listener_ != INVALID_SOCKET) closesocket(listener_);
    WSACleanup();
    throw std::runtime_error("cannot listen on loopback");
  }
  port_ = ntohs(address.sin_port);
  thread_ = CreateThread(nullptr, 0, &LoopbackListener::Run, this, 0, nullptr);
  if (!thread_) {
    closesocket(listener_);
    WSACleanup();
    throw std::runtime_error("CreateThread failed");
  }
}

LoopbackListener::~LoopbackListener() {
  stop_ = true;
  WaitForSingleObject(thread_, INFINITE);
  CloseHandle(thread_);
  closesocket(listener_);
  WSACleanup();
}

std::wstring LoopbackListener::Origin() const { return L"http://127.0.0.1:" + std::to_wstring(port_); }

std::vector<std::string> LoopbackListener::Targets() const {
  std::lock_guard lock(mutex_);
  return targets_;
}

bool LoopbackListener::Received(const std::string& target) const {
  std::lock_guard lock(mutex_);
  return std::find(targets_.begin(), targets_.end(), target) != targets_.end();
}

DWORD WINAPI LoopbackListener::Run(void* param) {
  auto* self = static_cast<LoopbackListener*>(param);
  try {
    while (!self->stop_) {
      fd_set readable;
      FD_ZERO(&readable);
      FD_SET(self->listener_, &readable);
      timeval wait = {0, 20 * 1000};  // short, so the destructor is not kept waiting
      // A timeout (0) and an error (-1) both lead back to the stop check.
      if (select(0, &readable, nullptr, nullptr, &wait) <= 0) continue;
      SOCKET client = accept(self->listener_, nullptr, nullptr);
      if (client == INVALID_SOCKET) continue;
      self->Serve(client);
      closesocket(client);
    }
  } catch (...) {
    // The test sees no request and fails on its own terms.
  }
  return 0;
}

void LoopbackListener::Serve(SOCKET client) {
  DWORD timeout = 2000;
  setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&timeout), sizeof timeout);
  std::string head;
  char buffer[4096];
  // Searching the whole head finds a blank line split across two reads. The cap is tested before
  // each read, so the head can reach 65535 + 4096 bytes.
  while (head.find("\r\n\r\n") == std::string::npos && head.size() < kMaxRequestHead) {
    const int n = recv(client, buffer, sizeof buffer, 0);
    if (n <= 0) break;
    head.append(buffer, static_cast<size_t>(n));
  }
  // "GET <target> HTTP/1.1"
  const size_t first_space = head.find(' ');
  const size_t second_space = first_space == std::string::npos ? std::string::npos : head.find(' ', first_space + 1);
  if (second_space != std::string::npos) {
    std::lock_guard lock(mutex_);
    // For "GET /a HTTP/1.1" the spaces are at 3 and 6, giving substr(4, 2), "/a". Recording
    // precedes the reply, so a client holding the response finds its target listed.
    targets_.push_back(head.substr(first_space + 1, second_space - first_space - 1));
  }
  static const char kResponse[] =
      "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: 13\r\nConnection: close\r\n\r\n<html></html>";
  // The size less one leaves out the literal's terminating null.
  send(client, kResponse, sizeof kResponse - 1, 0);
}

}  // namespace tarsel::test
