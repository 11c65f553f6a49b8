#include "ui/skins_win.h"

#include <windows.h>

#include <stdexcept>
#include <string>

#include "platform_win/text.h"
#include "platform_win/win32_error.h"

namespace tarsel::ui {
namespace {

// The module whose resources hold the skins: the one this code is linked into, so a test program that links
// the skins' resource script finds them just as the launcher does.
HMODULE ThisModule() {
  HMODULE module = nullptr;
  if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                          reinterpret_cast<LPCWSTR>(&ThisModule), &module))
    ThrowLastError("GetModuleHandleExW");
  return module;
}

}  // namespace

const wchar_t* SkinResourceName(SkinId id, int scale) {
  if (scale < 1 || scale > kMaxSkinScale) throw std::out_of_range("no skin pictures at scale " + std::to_string(scale));
  const bool double_scale = scale == 2;
  switch (id) {
    case SkinId::kLoginBackground:
      return double_scale ? L"SKIN_LOGIN_BACKGROUND_2X" : L"SKIN_LOGIN_BACKGROUND";
    case SkinId::kCloseNormal:
      return double_scale ? L"SKIN_CLOSE_NORMAL_2X" : L"SKIN_CLOSE_NORMAL";
    case SkinId::kCloseHover:
      return double_scale ? L"SKIN_CLOSE_HOVER_2X" : L"SKIN_CLOSE_HOVER";
    case SkinId::kTitleLeft:
      return double_scale ? L"SKIN_TITLE_LEFT_2X" : L"SKIN_TITLE_LEFT";
    case SkinId::kTitleMiddle:
      return double_scale ? L"SKIN_TITLE_MIDDLE_2X" : L"SKIN_TITLE_MIDDLE";
    case SkinId::kTitleRight:
      return double_scale ? L"SKIN_TITLE_RIGHT_2X" : L"SKIN_TITLE_RIGHT";
    case SkinId::kFoot:
      return double_scale ? L"SKIN_FOOT_2X" : L"SKIN_FOOT";
  }
  return L"";
}

std::span<const uint8_t> SkinPngBytes(SkinId id, int scale) {
  const wchar_t* name = SkinResourceName(id, scale);
  const HMODULE module = ThisModule();
  HRSRC info = FindResourceW(module, name, RT_RCDATA);
  if (!info) ThrowLastError("FindResourceW " + Narrow(name));
  HGLOBAL data = LoadResource(module, info);
  if (!data) ThrowLastError("LoadResource " + Narrow(name));
  const DWORD size = SizeofResource(module, info);
  const void* bytes = LockResource(data);  // resources stay mapped for the module's lifetime; nothing to free
  if (!bytes || size == 0) ThrowLastError("LockResource " + Narrow(name));
  return {static_cast<const uint8_t*>(bytes), size};
}

}  // namespace tarsel::ui
