// A tiny HTTP server on loopback that records the request targets it is sent and answers each with an
// empty page: proof of whether the engine really asked for an address.
#pragma once

#include <winsock2.h>

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

namespace tarsel::test {

class LoopbackListener {
 public:
  LoopbackListener();
  ~LoopbackListener();
  LoopbackListener(const LoopbackListener&) = delete;
  LoopbackListener& operator=(const LoopbackListener&) = delete;

  // "http://127.0.0.1:<port>"
  std::wstring Origin() const;
  // The request targets (path and query) received so far, in order.
  std::vector<std::string> Targets() const;
  bool Received(const std::string& target) const;

 private:
  static DWORD WINAPI Run(void* self);
  void Serve(SOCKET client);

  SOCKET listener_ = INVALID_SOCKET;
  unsigned short port_ = 0;
  std::atomic<bool> stop_{false};
  HANDLE thread_ = nullptr;
  mutable std::mutex mutex_;
  std::vector<std::string> targets_;
};

}  // namespace tarsel::test
