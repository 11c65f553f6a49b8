#include <windows.h>

#include "platform_win/text.h"
#include "services/environment.h"

namespace tarsel {

std::optional<std::string> EnvironmentValue(const char* name) {
  const std::wstring wide_name = Widen(name);
  const DWORD needed = GetEnvironmentVariableW(wide_name.c_str(), nullptr, 0);
  if (needed <= 1) return std::nullopt;
  std::wstring value(needed, L'\0');
  const DWORD n = GetEnvironmentVariableW(wide_name.c_str(), value.data(), needed);
  if (n == 0 || n >= needed) return std::nullopt;
  value.resize(n);
  return Narrow(value);
}

}  // namespace tarsel
