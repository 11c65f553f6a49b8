#include "platform_win/exe_path.h"

#include <windows.h>

namespace tarsel {

std::wstring ExecutablePath() {
  // MAX_PATH + 1 covers every ordinary path; a longer one is read whole rather than cut short,
  // since every file name the launcher derives from it would otherwise point elsewhere.
  std::wstring path(MAX_PATH + 1, L'\0');
  for (;;) {
    const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (n < path.size()) {
      path.resize(n);
      return path;
    }
    path.resize(path.size() * 2);
  }
}

}  // namespace tarsel
