// Points the user's desktop folder at a folder that does not exist, for as long as it lives.
#pragma once

#include <windows.h>

namespace tarsel::test {

// The shell then cannot name the desktop folder. The setting is put back when the object ends.
class UnknownDesktopFolder {
 public:
  UnknownDesktopFolder();
  ~UnknownDesktopFolder();
  UnknownDesktopFolder(const UnknownDesktopFolder&) = delete;
  UnknownDesktopFolder& operator=(const UnknownDesktopFolder&) = delete;

 private:
  HKEY key_ = nullptr;
  bool had_value_ = false;
  DWORD type_ = REG_EXPAND_SZ;
  wchar_t earlier_[MAX_PATH * 2] = {};
  DWORD earlier_size_ = 0;
};

}  // namespace tarsel::test
