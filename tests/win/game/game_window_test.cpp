// The game window as the hand-off opens it: its kind of window, its colour, and its rectangle, which is the
// primary monitor's work area at every moment the program keeps it there.
#include <windows.h>

#include <gtest/gtest.h>

#include "core/text/texts.h"
#include "game_fixture.h"
#include "support/win/message_log.h"
#include "support/win/screen.h"
#include "support/win/x11_tools.h"

namespace tarsel::test {
namespace {

constexpr gfx::Rgb kBackground{149, 131, 78};

TEST_F(GameWindowTest, IsABorderlessUnownedWindowWithATaskbarButtonOfItsOwn) {
  ui::TFormMain* game = HandOff("/game/server_list_pc?uid=1");
  ASSERT_NE(game, nullptr);
  HWND w = game->handle();
  const LONG style = GetWindowLongW(w, GWL_STYLE);
  EXPECT_TRUE(style & WS_POPUP);
  EXPECT_EQ(style & (WS_CHILD | WS_CAPTION | WS_THICKFRAME | WS_BORDER | WS_DLGFRAME | WS_SYSMENU), 0);
  const LONG ex_style = GetWindowLongW(w, GWL_EXSTYLE);
  EXPECT_TRUE(ex_style & WS_EX_APPWINDOW);
  EXPECT_EQ(ex_style & (WS_EX_TOOLWINDOW | WS_EX_LAYERED | WS_EX_CLIENTEDGE | WS_EX_DLGMODALFRAME), 0);
  // No frame: the client area is the whole window.
  RECT client;
  GetClientRect(w, &client);
  const gfx::Rect outer = WindowRect(w);
  EXPECT_EQ(client.right, outer.width());
  EXPECT_EQ(client.bottom, outer.height());
  // Not owned by the login window (which is there, hidden, and still the main window).
  EXPECT_EQ(GetWindow(w, GW_OWNER), nullptr);
  EXPECT_EQ(GetAncestor(w, GA_PARENT), GetDesktopWindow());
  EXPECT_EQ(app_->main_form(), ui::FormLogin);
  EXPECT_TRUE(IsWindow(ui::FormLogin->handle()));
  EXPECT_EQ(game->caption(), L"Tarsel登录器");
  EXPECT_EQ(game->color(), kBackground);
  // The entry sequence's game window is of the same kind, coloured, and never shown.
  EXPECT_EQ(GetWindow(ui::FormMain->handle(), GW_OWNER), nullptr);
  EXPECT_TRUE(GetWindowLongW(ui::FormMain->handle(), GWL_EXSTYLE) & WS_EX_APPWINDOW);
  EXPECT_EQ(ui::FormMain->color(), kBackground);
  EXPECT_FALSE(IsWindowVisible(ui::FormMain->handle()));
}

TEST_F(GameWindowTest, ShowsItsColourWhereNothingCoversIt) {
  ui::TFormMain* game = HandOff("/game/server_list_pc");
  ASSERT_NE(game, nullptr);
  // The browser covers everything between the title bar and the foot strip; without it the window's own
  // colour shows there.
  ShowWindow(game->browser->window(), SW_HIDE);
  const gfx::Rect r = WindowRect(game->handle());
  int wrong = -1;
  PumpUntil([&] {
    const gfx::Image shot = CaptureScreen({r.left, r.top + 26, r.right, r.bottom - 4});
    wrong = 0;
    for (uint32_t pixel : shot.pixels)
      if (!(gfx::ColorOf(pixel) == kBackground)) ++wrong;
    return wrong == 0;
  });
  EXPECT_EQ(wrong, 0);
  ShowWindow(game->browser->window(), SW_SHOW);
}

TEST_F(GameWindowTest, ShownMaximisedOnTheWorkAreaWhereverItLies) {
  // A taskbar on the left and one at the top: the maximised window still covers the work area exactly
  // (the system alone would give a borderless window the whole screen).
  const gfx::Rect full = WorkArea();
  const gfx::Rect areas[] = {full,
                             {full.left + 120, full.top, full.right, full.bottom},
                             {full.left, full.top + 40, full.right, full.bottom - 30}};
  int n = 0;
  for (const gfx::Rect& area : areas) {
    SCOPED_TRACE(testing::PrintToString(area));
    SetWorkArea(area);
    ui::TFormMain* game = HandOff("/game/server_list_pc?n=" + std::to_string(++n));
    ASSERT_NE(game, nullptr);
    EXPECT_TRUE(IsWindowVisible(game->handle()));
    EXPECT_TRUE(IsZoomed(game->handle()));
    EXPECT_EQ(WindowRect(game->handle()), area);
  }
}

TEST_F(GameWindowTest, FollowsTheWorkAreaWhenItChanges) {
  ui::TFormMain* game = HandOff("/game/server_list_pc");
  ASSERT_NE(game, nullptr);
  const gfx::Rect full = WorkArea();
  ASSERT_EQ(WindowRect(game->handle()), full);
  const gfx::Rect areas[] = {{full.left, full.top, full.right - 380, full.bottom - 384},
                             {full.left + 200, full.top, full.right, full.bottom},
                             {full.left, full.top + 60, full.right, full.bottom},
                             full};
  for (const gfx::Rect& area : areas) {
    SCOPED_TRACE(testing::PrintToString(area));
    const bool announced_by_wine = SetWorkArea(area);
    RecordProperty("work_area_change_announced_by_wine", announced_by_wine ? "yes" : "no");
    EXPECT_EQ(WindowRect(game->handle()), area);
    EXPECT_TRUE(IsZoomed(game->handle()));
  }
}

TEST_F(GameWindowTest, MinimiseShrinksToTheTaskbarAndARestoreComesBackMaximisedOnTheWorkArea) {
  ui::TFormMain* game = HandOff("/game/server_list_pc");
  ASSERT_NE(game, nullptr);
  const POINT minimise = ScreenPointOf(*game, game->imgMin);
  XClick(minimise.x, minimise.y);
  EXPECT_TRUE(IsIconic(game->handle()));
  EXPECT_NE(WindowRect(game->handle()), WorkArea());
  // A work-area change while minimised leaves the window on the taskbar...
  const gfx::Rect full = WorkArea();
  const gfx::Rect narrower{full.left, full.top, full.right - 280, full.bottom - 200};
  SetWorkArea(narrower);
  EXPECT_TRUE(IsIconic(game->handle()));
  // ...and the restore from the taskbar brings it back maximised on the work area as it is now.
  SendMessageW(game->handle(), WM_SYSCOMMAND, SC_RESTORE, 0);
  EXPECT_FALSE(IsIconic(game->handle()));
  EXPECT_TRUE(IsZoomed(game->handle()));
  EXPECT_EQ(WindowRect(game->handle()), narrower);
  SetWorkArea(full);
  EXPECT_EQ(WindowRect(game->handle()), full);
}

bool AnyMenuLoop(const MessageLog& log) {
  return log.MenuLoopRan() || log.Sent(WM_ENTERMENULOOP) || log.Sent(WM_INITMENUPOPUP);
}

TEST_F(GameWindowTest, HasNoWindowMenuAndNoSystemCommandMovesItOrGivesItANormalSize) {
  ui::TFormMain* game = HandOff("/game/server_list_pc");
  ASSERT_NE(game, nullptr);
  const HWND w = game->handle();
  const gfx::Rect area = WorkArea();
  ASSERT_EQ(WindowRect(w), area);

  // Alt+Space, then Escape; once Escape is through, so is Alt+Space.
  {
    MessageLog log(MessageLog::MenuLoops::kEnd);
    PressKeys(w, "alt+space Escape");
    ASSERT_TRUE(PumpUntil([&] { return log.Fetched(WM_KEYUP, VK_ESCAPE); }, 10'000));
    EXPECT_FALSE(log.Matching([&](const LoggedMessage& m) {
                      return m.sent && m.window == w && m.message == WM_SYSCOMMAND && (m.wparam & 0xFFF0) == SC_KEYMENU;
                    }).empty())
        << "Alt+Space did not reach the window";
    EXPECT_FALSE(AnyMenuLoop(log)) << "a window menu opened";
    EXPECT_TRUE(IsZoomed(w));
    EXPECT_EQ(WindowRect(w), area);
  }

  // The window menu's commands, sent as it sends them. A move or size loop would take the arrow keys and end
  // at Return; the keys reach the window in any case, so once Return is through, whatever was started is over.
  struct Command {
    const char* name;
    WPARAM command;
    const char* keys;
  };
  const Command commands[] = {{"restore", SC_RESTORE, "Return"},
                              {"move", SC_MOVE, "Left Left Up Up Return"},
                              {"move by the caption", SC_MOVE | HTCAPTION, "Left Left Up Up Return"},
                              {"size", SC_SIZE, "Left Left Up Up Return"},
                              {"restore again", SC_RESTORE, "Return"},
                              {"move after the restore", SC_MOVE, "Right Right Down Down Return"}};
  for (const Command& c : commands) {
    SCOPED_TRACE(c.name);
    MessageLog log(MessageLog::MenuLoops::kEnd);
    PostMessageW(w, WM_SYSCOMMAND, c.command, 0);
    PressKeys(w, c.keys);
    ASSERT_TRUE(PumpUntil([&] { return log.Fetched(WM_KEYUP, VK_RETURN); }, 10'000));
    EXPECT_FALSE(log.Matching([&](const LoggedMessage& m) {
                      return m.window == w && m.message == WM_SYSCOMMAND && m.wparam == c.command;
                    }).empty())
        << "the command did not reach the window";
    EXPECT_FALSE(log.Sent(WM_ENTERSIZEMOVE, w)) << "a move or size loop started";
    EXPECT_FALSE(AnyMenuLoop(log));
    EXPECT_TRUE(IsZoomed(w));
    EXPECT_EQ(WindowRect(w), area);
  }

  // The taskbar still minimises it and brings it back, maximised on the work area.
  SendMessageW(w, WM_SYSCOMMAND, SC_MINIMIZE, 0);
  EXPECT_TRUE(IsIconic(w));
  SendMessageW(w, WM_SYSCOMMAND, SC_RESTORE, 0);
  EXPECT_FALSE(IsIconic(w));
  EXPECT_TRUE(IsZoomed(w));
  EXPECT_EQ(WindowRect(w), area);
}

TEST_F(GameWindowTest, MaximiseOnTheMaximisedWindowChangesNothingThatCanBeSeen) {
  ui::TFormMain* game = HandOff("/game/server_list_pc");
  ASSERT_NE(game, nullptr);
  const gfx::Rect before = WindowRect(game->handle());
  const RECT area = {before.left, before.top, before.right, before.bottom};
  ASSERT_TRUE(PumpUntil([&] { return TitleBarShows(*game); })) << "the title bar never showed";
  ASSERT_TRUE(PumpUntilPainted(game->handle()));
  const gfx::Image shot_before = CaptureScreen(area);
  const POINT maximise = ScreenPointOf(*game, game->imgMax);
  XClick(maximise.x, maximise.y);  // returns once the click has been handled
  EXPECT_TRUE(IsZoomed(game->handle()));
  EXPECT_EQ(WindowRect(game->handle()), before);
  // Whatever the click made the window paint is on the screen now.
  ASSERT_TRUE(PumpUntilPainted(game->handle()));
  const gfx::Image shot_after = CaptureScreen(area);
  EXPECT_TRUE(shot_before.pixels == shot_after.pixels);
}

TEST_F(GameWindowTest, ActivationFromAnotherGameWindowAlignsItAgain) {
  ui::TFormMain* first = HandOff("/game/server_list_pc?n=1");
  ui::TFormMain* second = HandOff("/game/server_list_pc?n=2");
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  ASSERT_EQ(GetActiveWindow(), second->handle());
  // Moved away (a move is no size change, so nothing puts it back by itself)...
  SetWindowPos(first->handle(), nullptr, 60, 45, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  PumpWaitingMessages();
  ASSERT_EQ(WindowRect(first->handle()).left, 60);
  // ...until the focus comes to it from the other game window.
  SetActiveWindow(first->handle());
  PumpWaitingMessages();
  EXPECT_EQ(GetActiveWindow(), first->handle());
  EXPECT_EQ(WindowRect(first->handle()), WorkArea());
  EXPECT_EQ(WindowRect(second->handle()), WorkArea());
}

}  // namespace
}  // namespace tarsel::test
