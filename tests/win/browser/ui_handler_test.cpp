// The document host handler as the engine meets it for every document: the host flags of each window,
// no context menus, and Ctrl+N kept from the engine. The engine here never loads a document, so the tests
// call the handler the way the engine would.
#include <windows.h>

#include <mshtmhst.h>

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <vector>

#include "browser_fixture.h"
#include "support/win/keyboard_probe.h"

namespace tarsel::test {
namespace {

using UiHandlerTest = BrowserTest;

struct HostFlagsCase {
  const char* window;
  DWORD program_flags;
  DWORD expected;
};

TEST_F(UiHandlerTest, GetHostInfoGivesEachWindowsFlagsDefaultDoubleClickAndNoStyleSheet) {
  const HostFlagsCase cases[] = {
      {"login", ui::kLoginBrowserHostFlags, kExpectedLoginFlags},
      {"game", ui::kGameBrowserHostFlags, kExpectedGameFlags},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.window);
    auto browser = MakeBrowser({}, c.program_flags);
    // Asked twice, as the engine does for every document it loads.
    for (int document = 0; document < 2; ++document) {
      DOCHOSTUIINFO info;
      std::memset(&info, 0xCD, sizeof info);  // whatever the engine's buffer held before
      info.cbSize = sizeof info;
      ASSERT_EQ(browser->ui_handler()->GetHostInfo(&info), S_OK);
      EXPECT_EQ(info.cbSize, sizeof(DOCHOSTUIINFO));
      EXPECT_EQ(info.dwFlags, c.expected);
      EXPECT_EQ(info.dwDoubleClick, static_cast<DWORD>(DOCHOSTUIDBLCLK_DEFAULT));
      EXPECT_EQ(info.pchHostCss, nullptr);
      EXPECT_EQ(info.pchHostNS, nullptr);
    }
  }
}

BOOL CALLBACK FindVisibleMenu(HWND window, LPARAM param) {
  wchar_t name[16] = {};
  GetClassNameW(window, name, 16);
  if (IsWindowVisible(window) && std::wcscmp(name, L"#32768") == 0) *reinterpret_cast<bool*>(param) = true;
  return TRUE;
}

bool AnyMenuShown() {
  bool shown = false;
  EnumThreadWindows(GetCurrentThreadId(), &FindVisibleMenu, reinterpret_cast<LPARAM>(&shown));
  return shown;
}

TEST_F(UiHandlerTest, EveryContextMenuIsClaimedAndNothingShows) {
  for (DWORD flags : {ui::kLoginBrowserHostFlags, ui::kGameBrowserHostFlags}) {
    auto browser = MakeBrowser({}, flags);
    for (DWORD id :
         {CONTEXT_MENU_DEFAULT, CONTEXT_MENU_IMAGE, CONTEXT_MENU_CONTROL, CONTEXT_MENU_TABLE, CONTEXT_MENU_TEXTSELECT,
          CONTEXT_MENU_ANCHOR, CONTEXT_MENU_UNKNOWN, CONTEXT_MENU_VSCROLL, CONTEXT_MENU_HSCROLL, CONTEXT_MENU_MEDIA}) {
      SCOPED_TRACE(id);
      POINT where = {400, 300};
      EXPECT_EQ(browser->ui_handler()->ShowContextMenu(id, &where, nullptr, nullptr), S_OK);
      EXPECT_FALSE(AnyMenuShown());
    }
  }
}

// Holds exactly `held` down in this thread's keyboard state while it lives.
class HeldKeys {
 public:
  explicit HeldKeys(std::initializer_list<int> held) {
    GetKeyboardState(saved_);
    BYTE state[256];
    std::memcpy(state, saved_, sizeof state);
    for (int key : {VK_CONTROL, VK_LCONTROL, VK_RCONTROL, VK_SHIFT, VK_LSHIFT, VK_RSHIFT, VK_MENU, VK_LMENU, VK_RMENU})
      state[key] = 0;
    for (int key : held) state[key] = 0x80;
    SetKeyboardState(state);
  }
  ~HeldKeys() { SetKeyboardState(saved_); }
  HeldKeys(const HeldKeys&) = delete;
  HeldKeys& operator=(const HeldKeys&) = delete;

 private:
  BYTE saved_[256];
};

MSG KeyMessage(HWND window, UINT message, WPARAM key) {
  MSG msg = {};
  msg.hwnd = window;
  msg.message = message;
  msg.wParam = key;
  const LPARAM scan_code = MapVirtualKeyW(static_cast<UINT>(key), MAPVK_VK_TO_VSC);
  msg.lParam = 1 | (scan_code << 16) | (message == WM_KEYUP ? (LPARAM{3} << 30) : 0);
  msg.time = GetMessageTime();
  return msg;
}

struct KeyCase {
  const char* name;
  std::initializer_list<int> held;
  UINT message;
  WPARAM key;
  HRESULT expected;
};

TEST_F(UiHandlerTest, CtrlNIsClaimedWithoutShiftAndNothingElseIs) {
  const KeyCase cases[] = {
      {"Ctrl+N", {VK_CONTROL, VK_LCONTROL}, WM_KEYDOWN, 'N', S_OK},
      {"right Ctrl+N", {VK_CONTROL, VK_RCONTROL}, WM_KEYDOWN, 'N', S_OK},
      {"Ctrl+Shift+N", {VK_CONTROL, VK_LCONTROL, VK_SHIFT, VK_LSHIFT}, WM_KEYDOWN, 'N', S_FALSE},
      {"N", {}, WM_KEYDOWN, 'N', S_FALSE},
      {"Shift+N", {VK_SHIFT, VK_LSHIFT}, WM_KEYDOWN, 'N', S_FALSE},
      {"Ctrl+M", {VK_CONTROL, VK_LCONTROL}, WM_KEYDOWN, 'M', S_FALSE},
      {"Ctrl+O", {VK_CONTROL, VK_LCONTROL}, WM_KEYDOWN, 'O', S_FALSE},
      {"Ctrl+N released", {VK_CONTROL, VK_LCONTROL}, WM_KEYUP, 'N', S_FALSE},
  };
  for (DWORD flags : {ui::kLoginBrowserHostFlags, ui::kGameBrowserHostFlags}) {
    auto browser = MakeBrowser({}, flags);
    for (const auto& c : cases) {
      SCOPED_TRACE(c.name);
      HeldKeys keys(c.held);
      MSG msg = KeyMessage(browser->window(), c.message, c.key);
      EXPECT_EQ(browser->ui_handler()->TranslateAccelerator(&msg, nullptr, 0), c.expected);
    }
  }
}

// The message loop's hand-over, proved with an active object that notes what it is handed, named through the
// frame as an engine names itself when it takes its user interface up.
TEST_F(UiHandlerTest, MessageLoopHandsOnlyKeysInsideABrowserToItsEngine) {
  auto browser = MakeBrowser();
  auto other = MakeBrowser({}, ui::kGameBrowserHostFlags, {0, 0, 200, 100});
  HeldKeys keys({VK_CONTROL, VK_LCONTROL});
  for (HRESULT answer : {S_OK, S_FALSE}) {
    SCOPED_TRACE(answer == S_OK ? "the engine takes the keys" : "the engine leaves the keys");
    const auto engine = RecordingActiveObject::Create(answer);
    NameActiveObject(*browser, engine.get());
    // Keys for windows inside the browser go to its engine, and its answer decides whether the loop still
    // dispatches them.
    std::vector<HWND> inside = {browser->window()};
    if (HWND engine_window = GetWindow(browser->window(), GW_CHILD)) inside.push_back(engine_window);
    for (HWND window : inside)
      for (UINT message : {WM_KEYDOWN, WM_CHAR, WM_SYSKEYDOWN, WM_KEYUP}) {
        MSG msg = KeyMessage(window, message, 'N');
        EXPECT_EQ(ui::EmbeddedBrowser::PreTranslateMessage(msg), answer == S_OK);
        ASSERT_FALSE(engine->handed().empty());
        EXPECT_EQ(engine->handed().back().hwnd, window);
        EXPECT_EQ(engine->handed().back().message, message);
      }
    const size_t handed = engine->handed().size();
    EXPECT_EQ(handed, inside.size() * 4);
    // Keys for other windows (the frame, another browser) and messages that are no keys are not its.
    MSG outside = KeyMessage(parent_.get(), WM_KEYDOWN, 'N');
    EXPECT_FALSE(ui::EmbeddedBrowser::PreTranslateMessage(outside));
    MSG in_other = KeyMessage(other->window(), WM_KEYDOWN, 'N');
    EXPECT_FALSE(ui::EmbeddedBrowser::PreTranslateMessage(in_other));
    MSG not_a_key = KeyMessage(browser->window(), WM_MOUSEMOVE, 0);
    EXPECT_FALSE(ui::EmbeddedBrowser::PreTranslateMessage(not_a_key));
    EXPECT_EQ(engine->handed().size(), handed);
    NameActiveObject(*browser, nullptr);
  }
}

}  // namespace
}  // namespace tarsel::test
