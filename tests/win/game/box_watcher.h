// Watches for a message box with a given caption, from a thread of its own: reads what it says and which
// buttons and icon it has and who owns it, then presses one of its buttons.
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

namespace tarsel::test {

struct SeenBox {
  std::vector<std::wstring> texts;  // the message
  std::vector<int> buttons;         // ids of the visible push buttons, in child order
  HICON icon = nullptr;             // the icon shown, if any
  HWND owner = nullptr;
};

class BoxWatcher {
 public:
  BoxWatcher(std::wstring caption, int button_to_press);
  ~BoxWatcher();
  BoxWatcher(const BoxWatcher&) = delete;
  BoxWatcher& operator=(const BoxWatcher&) = delete;

  // The boxes seen and answered so far, oldest first.
  std::vector<SeenBox> Seen() const;

 private:
  struct State;
  static DWORD WINAPI Run(void* param);
  std::unique_ptr<State> state_;
  HANDLE thread_ = nullptr;
};

}  // namespace tarsel::test
