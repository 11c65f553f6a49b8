// The one exception type for a failed Win32 or COM call: the call's name and the system's own text.
#pragma once

#include <stdexcept>
#include <string>

namespace tarsel {

class Win32Error : public std::runtime_error {
 public:
  // `message` is UTF-8; the system's description of `code` is appended.
  Win32Error(const std::string& message, unsigned long code);
  unsigned long code() const { return code_; }

 private:
  unsigned long code_;
};

// The system's description of an error code (GetLastError or HRESULT), UTF-8, without the trailing line break.
std::string SystemMessage(unsigned long code);

// Throws Win32Error(call, GetLastError()).
[[noreturn]] void ThrowLastError(const std::string& call);
// Throws Win32Error(call, hr) when FAILED(hr).
void ThrowIfFailed(long hr, const std::string& call);

}  // namespace tarsel
