/*
 * The constructor starts Run on a second thread, which polls the top-level windows until a menu
 * shows, records it in State and clicks the wanted item. State needs no lock: the caption is
 * stored before the thread starts, and Seen and the destructor touch State only after that thread
 * has ended.
 */
#include "menu_chooser.h"

#include <stdexcept>

#include "support/win/x11_tools.h"

namespace tarsel::test {
namespace {

constexpr DWORD kGiveUpMs = 10'000;

BOOL CALLBACK FindVisibleMenu(HWND window, LPARAM param) {
  wchar_t name[16] = {};
  GetClassNameW(window, name, 16);
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  // #32768 is the system's window class for popup menus; the process check keeps out a menu that
  // another program has open.
  if (IsWindowVisible(window) && process == GetCurrentProcessId() && wcscmp(name, L"#32768") == 0) {
    *reinterpret_cast<HWND*>(param) = window;
    return FALSE;
  }
  return TRUE;
}

}  // namespace

struct MenuChooser::State {
  std::wstring item;
  SeenMenu seen;
};

MenuChooser::MenuChooser(std::wstring item_to_choose) : state_(std::make_unique<State>()) {
  state_->item = std::move(item_to_choose);
  thread_ = CreateThread(nullptr, 0, &MenuChooser::Run, state_.get(), 0, nullptr);
  if (!thread_) throw std::runtime_error("CreateThread failed");
}

MenuChooser::~MenuChooser() {
  WaitForSingleObject(thread_, INFINITE);
  CloseHandle(thread_);
}

SeenMenu MenuChooser::Seen() {
  WaitForSingleObject(thread_, INFINITE);
  return state_->seen;
}

DWORD WINAPI MenuChooser::Run(void* param) {
  auto* state = static_cast<State*>(param);
  try {
    HWND menu_window = nullptr;
    const DWORD end = GetTickCount() + kGiveUpMs;
    while (!menu_window && GetTickCount() < end) {
      EnumWindows(&FindVisibleMenu, reinterpret_cast<LPARAM>(&menu_window));
      if (!menu_window) Sleep(20);
    }
    // Timed out: found stays false, which is how the caller learns that no menu came.
    if (!menu_window) return 0;
    SeenMenu& seen = state->seen;
    seen.found = true;
    RECT r;
    GetWindowRect(menu_window, &r);
    seen.window = {r.left, r.top, r.right, r.bottom};
    // The menu's own thread answers while it tracks the menu.
    auto menu = reinterpret_cast<HMENU>(SendMessageW(menu_window, MN_GETHMENU, 0, 0));
    const int count = GetMenuItemCount(menu);
    int wanted = -1;
    for (int i = 0; i < count; ++i) {
      wchar_t text[64] = {};
      GetMenuStringW(menu, static_cast<UINT>(i), text, 64, MF_BYPOSITION);
      seen.items.emplace_back(text);
      // With two equal captions the last one wins; with none, wanted stays -1 and the menu is
      // closed below.
      if (seen.items.back() == state->item) wanted = i;
    }
    RECT item = {};
    // Without an owner window the popup's item rectangle comes in screen coordinates, so its
    // middle can be clicked as it is: edges 100 and 220 give x = 160.
    if (wanted >= 0 && GetMenuItemRect(nullptr, menu, static_cast<UINT>(wanted), &item)) {
      XClick((item.left + item.right) / 2, (item.top + item.bottom) / 2);
    } else {
      // Nothing to choose: close the menu, as a click elsewhere or Escape would.
      PostMessageW(menu_window, WM_KEYDOWN, VK_ESCAPE, 0);
    }
  } catch (...) {
    // The test sees what was recorded and fails on its own.
  }
  return 0;
}

}  // namespace tarsel::test
