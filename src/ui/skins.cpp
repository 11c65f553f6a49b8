#include "ui/skins.h"

#include <windows.h>

#include <array>
#include <memory>
#include <string>

#include "core/graphics/png_decoder.h"
#include "platform/text.h"
#include "platform/win32_error.h"

namespace tarsel::ui {
namespace {

// The module whose resources hold the skins: the one this code is linked into.
HMODULE ThisModule() {
  HMODULE module = nullptr;
  if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                          reinterpret_cast<LPCWSTR>(&ThisModule), &module))
    ThrowLastError("GetModuleHandleExW");
  return module;
}

gfx::Image LoadSkin(SkinId id) {
  const wchar_t* name = SkinResourceName(id);
  const HMODULE module = ThisModule();
  HRSRC info = FindResourceW(module, name, RT_RCDATA);
  if (!info) ThrowLastError("FindResourceW " + Narrow(name));
  HGLOBAL data = LoadResource(module, info);
  if (!data) ThrowLastError("LoadResource " + Narrow(name));
  const DWORD size = SizeofResource(module, info);
  const void* bytes = LockResource(data);  // resources stay mapped for the module's lifetime; nothing to free
  if (!bytes || size == 0) ThrowLastError("LockResource " + Narrow(name));
  try {
    return gfx::DecodePng(static_cast<const uint8_t*>(bytes), size);
  } catch (const gfx::PngError& e) {
    throw gfx::PngError(Narrow(name) + ": " + e.what());
  }
}

}  // namespace

const wchar_t* SkinResourceName(SkinId id) {
  switch (id) {
    case SkinId::kLoginBackground:
      return L"SKIN_LOGIN_BACKGROUND";
    case SkinId::kCloseNormal:
      return L"SKIN_CLOSE_NORMAL";
    case SkinId::kCloseHover:
      return L"SKIN_CLOSE_HOVER";
    case SkinId::kTitleLeft:
      return L"SKIN_TITLE_LEFT";
    case SkinId::kTitleMiddle:
      return L"SKIN_TITLE_MIDDLE";
    case SkinId::kTitleRight:
      return L"SKIN_TITLE_RIGHT";
    case SkinId::kFoot:
      return L"SKIN_FOOT";
  }
  return L"";
}

const gfx::Image& Skin(SkinId id) {
  // One UI thread, no lock: the program never calls this from anywhere else.
  static std::array<std::unique_ptr<const gfx::Image>, kSkinCount> cache;
  auto& slot = cache.at(static_cast<size_t>(id));
  if (!slot) slot = std::make_unique<const gfx::Image>(LoadSkin(id));
  return *slot;
}

}  // namespace tarsel::ui
