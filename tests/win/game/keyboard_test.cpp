// The game page has the keyboard whenever a game window becomes active: its first show, the player coming back
// to it from another program, its restore from the taskbar, and the end of each box it owns. The focus is in
// the browser, and a real key reaches the browser's window, not the frame.
#include <windows.h>

#include <gtest/gtest.h>

#include "core/text/texts.h"
#include "game_fixture.h"
#include "menu_chooser.h"
#include "platform_win/text.h"
#include "support/win/dialog_answerer.h"
#include "support/win/keyboard_probe.h"
#include "support/win/screen.h"
#include "support/win/x11_tools.h"

namespace tarsel::test {
namespace {

void ExpectTheKeyboardInThePage(const ui::TFormMain& game, const char* when) {
  SCOPED_TRACE(when);
  EXPECT_EQ(GetActiveWindow(), game.handle());
  // Not merely inside the browser: on the engine's innermost window, where the page takes the keys (the engine
  // may make it a little later).
  EXPECT_TRUE(PumpUntil([&] { return GetFocus() == EngineKeyWindow(*game.browser); }))
      << DescribeBrowserWindows(*game.browser);
  const HWND reached = WhereARealKeyGoes(game.handle());
  ASSERT_NE(reached, nullptr) << "the key reached no window of the program";
  EXPECT_NE(reached, game.handle());
  EXPECT_EQ(reached, EngineKeyWindow(*game.browser)) << DescribeBrowserWindows(*game.browser);
}

// Another program's window, which the player switches to.
class OtherProgramWindow {
 public:
  OtherProgramWindow() {
    WNDCLASSW wc = {};
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"TarselTestOtherProgram";
    RegisterClassW(&wc);
    window_ = CreateWindowExW(WS_EX_APPWINDOW, wc.lpszClassName, L"other", WS_POPUP | WS_VISIBLE, 100, 100, 300, 200,
                              nullptr, nullptr, wc.hInstance, nullptr);
  }
  ~OtherProgramWindow() {
    ShowWindow(window_, SW_HIDE);  // Wine destroys a hidden window at once, a visible one slowly
    DestroyWindow(window_);
  }
  OtherProgramWindow(const OtherProgramWindow&) = delete;
  OtherProgramWindow& operator=(const OtherProgramWindow&) = delete;
  HWND handle() const { return window_; }

 private:
  HWND window_;
};

TEST_F(GameWindowTest, ThePageHasTheKeyboardWheneverTheWindowBecomesActive) {
  ui::TFormMain* game = HandOff("/game/server_list_pc?uid=3");
  ASSERT_NE(game, nullptr);
  ExpectTheKeyboardInThePage(*game, "first show");

  {
    OtherProgramWindow other;
    SetForegroundWindow(other.handle());
    ASSERT_TRUE(PumpUntil([&] { return GetActiveWindow() == other.handle(); }));
    EXPECT_FALSE(InsideBrowser(*game->browser, GetFocus()));
    SwitchToThisWindow(game->handle(), TRUE);  // what the window switcher does at Alt+Tab
    ASSERT_TRUE(PumpUntil([&] { return GetActiveWindow() == game->handle(); }));
    ExpectTheKeyboardInThePage(*game, "Alt+Tab back");
  }

  // Minimised through its own hot spot, restored from the taskbar.
  const POINT minimise = ScreenPointOf(*game, game->imgMin);
  XClick(minimise.x, minimise.y);
  ASSERT_TRUE(IsIconic(game->handle()));
  SendMessageW(game->handle(), WM_SYSCOMMAND, SC_RESTORE, 0);
  ASSERT_FALSE(IsIconic(game->handle()));
  ExpectTheKeyboardInThePage(*game, "restored from the taskbar");

  {
    DialogAnswerer box(L"关闭窗口", IDCANCEL);
    const POINT close = ScreenPointOf(*game, game->imgClose);
    XClick(close.x, close.y);  // returns once the question is answered and gone
    ASSERT_EQ(box.Answered().size(), 1u);
    ASSERT_TRUE(IsWindowVisible(game->handle()));
  }
  ExpectTheKeyboardInThePage(*game, "the close question answered Cancel");

  {
    DialogAnswerer box(Widen(kApplicationTitle), IDOK);
    MenuChooser chooser(L"清理缓存");
    const POINT settings = ScreenPointOf(*game, game->imgSetting);
    XClick(settings.x, settings.y);  // returns once the box is answered and gone
    ASSERT_TRUE(chooser.Seen().found);
    ASSERT_EQ(box.Answered().size(), 1u);
    EXPECT_EQ(box.Answered()[0].owner, game->handle());
  }
  ExpectTheKeyboardInThePage(*game, "\"缓存清除完毕！\" closed");
}

}  // namespace
}  // namespace tarsel::test
