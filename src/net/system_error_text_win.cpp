/*
 * Turns numeric Windows error codes into UTF-8 text for messages. SystemWords asks the system for
 * its description and trims the end; the two other functions add the code, in decimal for sockets
 * and in hexadecimal for security failures. A code the system cannot describe still yields its
 * number.
 */
#include "net/system_error_text_win.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>

namespace tarsel::net {

std::string SystemWords(unsigned long code) {
  wchar_t* text = nullptr;
  const DWORD length =
      FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                     nullptr, static_cast<DWORD>(code), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::wstring wide = length > 0 && text != nullptr ? std::wstring(text, length) : std::wstring();
  // FormatMessageW allocated this buffer, so it is freed here, once the text has been copied.
  if (text != nullptr) LocalFree(text);
  while (!wide.empty() && (wide.back() == L'\r' || wide.back() == L'\n' || wide.back() == L' ' || wide.back() == L'.'))
    wide.pop_back();
  std::string utf8;
  if (!wide.empty()) {
    // The first call only measures, the second fills. A failed measurement gives 0 and leaves the
    // text empty.
    const int bytes =
        WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
    utf8.resize(static_cast<size_t>(std::max(bytes, 0)));
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), utf8.data(), bytes, nullptr, nullptr);
  }
  return utf8;
}

std::string SocketErrorText(int code) {
  const std::string words = SystemWords(static_cast<unsigned long>(code));
  return (words.empty() ? "error" : words) + " (" + std::to_string(code) + ")";
}

std::string SecurityErrorText(long code) {
  const std::string utf8 = SystemWords(static_cast<unsigned long>(code));
  char number[16];
  std::snprintf(number, sizeof number, "0x%08lX", static_cast<unsigned long>(code));
  return utf8.empty() ? std::string(number) : utf8 + " (" + number + ")";
}

}  // namespace tarsel::net
