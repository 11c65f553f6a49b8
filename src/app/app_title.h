#pragma once

namespace tarsel {

// Caption of both windows and of every box the program shows; name of the desktop shortcut.
inline constexpr wchar_t kApplicationTitle[] = L"Tarsel登录器";

}  // namespace tarsel
