// Answers the popup menu that this process opens next, from a thread of its own (the test's thread is held
// in the menu's modal loop meanwhile): reads where the menu window lies and what its items say, then clicks
// the wanted item with the real pointer.
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "core/graphics/image.h"

namespace tarsel::test {

struct SeenMenu {
  bool found = false;
  gfx::Rect window;                 // the menu window on the screen
  std::vector<std::wstring> items;  // the items' captions as the menu holds them
};

class MenuChooser {
 public:
  explicit MenuChooser(std::wstring item_to_choose);
  ~MenuChooser();
  MenuChooser(const MenuChooser&) = delete;
  MenuChooser& operator=(const MenuChooser&) = delete;

  // Waits until the chooser has acted (or given up after 10 s) and says what it saw.
  SeenMenu Seen();

 private:
  struct State;
  static DWORD WINAPI Run(void* param);
  std::unique_ptr<State> state_;
  HANDLE thread_ = nullptr;
};

}  // namespace tarsel::test
