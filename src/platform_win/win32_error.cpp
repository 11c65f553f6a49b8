#include "platform_win/win32_error.h"

#include <windows.h>

#include "platform_win/text.h"

namespace tarsel {

std::string SystemMessage(unsigned long code) {
  wchar_t* text = nullptr;
  const DWORD n =
      FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                     nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::wstring message = n ? std::wstring(text, n) : std::wstring();
  if (text) LocalFree(text);
  while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r' || message.back() == L' '))
    message.pop_back();
  if (message.empty()) {
    wchar_t fallback[32];
    wsprintfW(fallback, L"0x%08lX", code);
    message = fallback;
  }
  return Narrow(message);
}

Win32Error::Win32Error(const std::string& message, unsigned long code)
    : std::runtime_error(message + ": " + SystemMessage(code)), code_(code) {}

void ThrowLastError(const std::string& call) { throw Win32Error(call, GetLastError()); }

void ThrowIfFailed(long hr, const std::string& call) {
  if (FAILED(hr)) throw Win32Error(call, static_cast<unsigned long>(hr));
}

}  // namespace tarsel
