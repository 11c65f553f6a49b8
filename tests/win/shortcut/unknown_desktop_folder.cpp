/*
 * Points the current user's Desktop folder entry in the registry at a made-up path while an object
 * lives, and restores the earlier entry on destruction.
 */
#include "win/shortcut/unknown_desktop_folder.h"

#include "platform_win/win32_error.h"

namespace tarsel::test {
namespace {

constexpr wchar_t kKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";

}  // namespace

UnknownDesktopFolder::UnknownDesktopFolder() {
  ThrowIfFailed(HRESULT_FROM_WIN32(RegOpenKeyExW(HKEY_CURRENT_USER, kKey, 0, KEY_QUERY_VALUE | KEY_SET_VALUE, &key_)),
                "RegOpenKeyExW");
  DWORD size = sizeof earlier_;
  had_value_ =
      RegQueryValueExW(key_, L"Desktop", nullptr, &type_, reinterpret_cast<BYTE*>(earlier_), &size) == ERROR_SUCCESS;
  earlier_size_ = size;
  static constexpr wchar_t kNowhere[] = L"C:\\no such folder\\Desktop";
  // The size is in bytes and must include the terminating null, which sizeof of the array does.
  RegSetValueExW(key_, L"Desktop", 0, REG_EXPAND_SZ, reinterpret_cast<const BYTE*>(kNowhere), sizeof kNowhere);
}

UnknownDesktopFolder::~UnknownDesktopFolder() {
  // Type and byte count go back with the data, so an expandable string stays expandable.
  if (had_value_)
    RegSetValueExW(key_, L"Desktop", 0, type_, reinterpret_cast<const BYTE*>(earlier_), earlier_size_);
  else
    RegDeleteValueW(key_, L"Desktop");
  RegCloseKey(key_);
}

}  // namespace tarsel::test
