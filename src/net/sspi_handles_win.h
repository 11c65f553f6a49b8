// Owners for what SSPI hands out: the credentials handle, the security context and the tokens it allocates. Each
// is freed once, by its owner, and can be moved but never copied.
#pragma once

#include <memory>
#include <utility>

#include "net/tls_libraries_win.h"

namespace tarsel::net {

// A credentials handle or a context: both are SecHandles, told apart by how they are freed.
template <typename Traits>
class UniqueSecHandle {
 public:
  UniqueSecHandle() = default;
  ~UniqueSecHandle() { reset(); }
  UniqueSecHandle(UniqueSecHandle&& other) noexcept
      : handle_(other.handle_), held_(std::exchange(other.held_, false)) {}
  UniqueSecHandle& operator=(UniqueSecHandle&& other) noexcept {
    if (this != &other) {
      reset();
      handle_ = other.handle_;
      held_ = std::exchange(other.held_, false);
    }
    return *this;
  }
  UniqueSecHandle(const UniqueSecHandle&) = delete;
  UniqueSecHandle& operator=(const UniqueSecHandle&) = delete;

  // The handle, or nullptr when none is held (as the first InitializeSecurityContextW call takes it).
  SecHandle* get() { return held_ ? &handle_ : nullptr; }
  explicit operator bool() const { return held_; }

  // For the call that makes a new handle: the one held is freed first. Call Adopt() once the call has
  // succeeded, so that the new one is freed in its turn.
  SecHandle* ToFill() {
    reset();
    return &handle_;
  }
  void Adopt() { held_ = true; }

  void reset() {
    if (std::exchange(held_, false)) Traits::Free(&handle_);
  }

 private:
  SecHandle handle_{};
  bool held_ = false;
};

struct CredentialsTraits {
  static void Free(SecHandle* handle) { Sspi().FreeCredentialsHandle(handle); }
};
struct SecurityContextTraits {
  static void Free(SecHandle* handle) { Sspi().DeleteSecurityContext(handle); }
};
using UniqueCredentials = UniqueSecHandle<CredentialsTraits>;
using UniqueSecurityContext = UniqueSecHandle<SecurityContextTraits>;

// A token SSPI allocated for us (ISC_REQ_ALLOCATE_MEMORY).
struct ContextBufferFree {
  void operator()(void* buffer) const { Sspi().FreeContextBuffer(buffer); }
};
using UniqueContextBuffer = std::unique_ptr<void, ContextBufferFree>;

}  // namespace tarsel::net
