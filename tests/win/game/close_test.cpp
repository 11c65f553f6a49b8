// Closing the game window: the close hot spot and every other close request (Alt+F4, the taskbar) ask the
// same question; OK hides the window and ends the program, Cancel changes nothing.
#include <windows.h>

#include <gtest/gtest.h>

#include "support/win/dialog_answerer.h"
#include "game_fixture.h"
#include "support/win/screen.h"
#include "support/win/x11_tools.h"

namespace tarsel::test {
namespace {

constexpr wchar_t kQuestion[] = L"确实要关闭客户端吗？";
constexpr wchar_t kCaption[] = L"关闭窗口";

void ExpectTheQuestion(const std::vector<AnsweredDialog>& seen, HWND game) {
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].texts, std::vector<std::wstring>{kQuestion});
  EXPECT_EQ(seen[0].buttons, (std::vector<int>{IDOK, IDCANCEL}));
  EXPECT_EQ(seen[0].icon, LoadIconW(nullptr, IDI_QUESTION));
  EXPECT_EQ(seen[0].owner, game);
}

void ClickClose(const ui::TFormMain& game) {
  const gfx::Rect window = WindowRect(game.handle());
  XClick(window.right - 12, window.top + 13);  // returns once the box is answered and gone
}

TEST_F(GameWindowTest, CloseHotSpotCancelledLeavesEverythingAsItWas) {
  ui::TFormMain* game = HandOff("/game/server_list_pc");
  ASSERT_NE(game, nullptr);
  DialogAnswerer box(kCaption, IDCANCEL);
  ClickClose(*game);
  ExpectTheQuestion(box.Answered(), game->handle());
  EXPECT_TRUE(IsWindowVisible(game->handle()));
  EXPECT_TRUE(IsZoomed(game->handle()));
  EXPECT_FALSE(QuitRequestWaiting());
}

TEST_F(GameWindowTest, CloseHotSpotConfirmedHidesTheWindowAndEndsTheProgram) {
  ui::TFormMain* first = HandOff("/game/server_list_pc?n=1");
  ui::TFormMain* game = HandOff("/game/server_list_pc?n=2");
  ASSERT_NE(game, nullptr);
  DialogAnswerer box(kCaption, IDOK);
  ClickClose(*game);
  ExpectTheQuestion(box.Answered(), game->handle());
  EXPECT_FALSE(IsWindowVisible(game->handle()));
  EXPECT_TRUE(QuitRequestWaiting());
  // The quit request ends the loop at its next fetch, with the other game window and the hidden login
  // window still there: the teardown takes them.
  EXPECT_TRUE(IsWindowVisible(first->handle()));
  app_->ProcessMessages();
  EXPECT_TRUE(app_->terminated());
}

TEST_F(GameWindowTest, ACloseRequestFromTheTaskbarAsksTheSameAndCancelKeepsTheWindow) {
  ui::TFormMain* game = HandOff("/game/server_list_pc");
  ASSERT_NE(game, nullptr);
  DialogAnswerer box(kCaption, IDCANCEL);
  // What the taskbar's "close window" sends. The question is modal: by the time the pump has seen the answer,
  // the command's handling has returned.
  PostMessageW(game->handle(), WM_SYSCOMMAND, SC_CLOSE, 0);
  ASSERT_TRUE(PumpUntil([&] { return box.Answered().size() == 1; }, 10'000));
  ExpectTheQuestion(box.Answered(), game->handle());
  EXPECT_TRUE(IsWindowVisible(game->handle()));
  EXPECT_FALSE(QuitRequestWaiting());
}

TEST_F(GameWindowTest, AltF4AsksTheSameAndOkEndsTheProgram) {
  ui::TFormMain* game = HandOff("/game/server_list_pc");
  ASSERT_NE(game, nullptr);
  DialogAnswerer box(kCaption, IDOK);
  // Real keys, to the game window's X window, once the X server shows it and has given it the keyboard.
  ASSERT_TRUE(PumpUntil([&] { return ShownOnTheXServer(game->handle()); }, 20'000));
  RunUnix("xdotool windowfocus --sync " + std::to_string(XWindowOf(game->handle())) + " key alt+F4");
  ASSERT_TRUE(PumpUntil([&] { return box.Answered().size() == 1; }, 10'000));
  ASSERT_TRUE(PumpUntil([&] { return QuitRequestWaiting(); }, 10'000));
  ExpectTheQuestion(box.Answered(), game->handle());
  EXPECT_FALSE(IsWindowVisible(game->handle()));
}

}  // namespace
}  // namespace tarsel::test
