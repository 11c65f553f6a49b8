#include "support/win/wine_paths.h"

#include "platform_win/text.h"

namespace tarsel::test {

std::wstring WinePath(const std::string& unix_path) {
  if (unix_path.empty()) return {};
  std::wstring path = L"Z:" + Widen(unix_path);
  for (auto& c : path)
    if (c == L'/') c = L'\\';
  return path;
}

std::wstring LauncherExe() { return WinePath(TARSEL_LAUNCHER_EXE); }
std::wstring NoVersionExe() { return WinePath(TARSEL_NO_VERSION_EXE); }
std::wstring WideVersionExe() { return WinePath(TARSEL_WIDE_VERSION_EXE); }
std::wstring NextLauncherExe() { return WinePath(TARSEL_NEXT_EXE); }
std::wstring UnkeyedLauncherExe() { return WinePath(TARSEL_UNKEYED_EXE); }
std::wstring TrustsNextKeyLauncherExe() { return WinePath(TARSEL_TRUSTS_NEXT_KEY_EXE); }
std::wstring TrustsBothKeysLauncherExe() { return WinePath(TARSEL_TRUSTS_BOTH_KEYS_EXE); }
std::wstring I686LauncherExe() { return WinePath(TARSEL_I686_LAUNCHER_EXE); }

}  // namespace tarsel::test
