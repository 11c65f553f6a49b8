#include "app/hosts.h"

#include <windows.h>

#include "build_settings.h"
#include "platform/text.h"

namespace tarsel {
namespace {

std::string SettingOr(const wchar_t* variable, const char* built_in) {
  wchar_t value[512];
  const DWORD n = GetEnvironmentVariableW(variable, value, static_cast<DWORD>(std::size(value)));
  if (n > 0 && n < std::size(value)) return Narrow(std::wstring_view(value, n));
  return built_in;
}

}  // namespace

std::string GameHost() { return SettingOr(L"TARSEL_GAME_HOST", build::kGameHost); }

std::string DownloadHost() { return SettingOr(L"TARSEL_DOWNLOAD_HOST", build::kDownloadHost); }

std::wstring LoginPageUrl() { return L"http://" + Widen(GameHost()) + L"/game/index.html"; }

}  // namespace tarsel
