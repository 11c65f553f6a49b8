// What a page's request for a new window opens, in the login and the game window: the engine's new-window event
// raised through each browser's event sink as the engine raises it, and the desktop's browser stood in for by a
// recorder, so that no test run starts the machine's browser. The engine's own window never opens; a game window
// opens for the marker the player clicked in the login page, the desktop's browser for a web page the player
// clicked, and nothing for anything else.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "core/text/texts.h"
#include "game_fixture.h"
#include "platform_win/text.h"
#include "platform_win/win32_error.h"
#include "support/win/dialog_answerer.h"
#include "support/win/new_window_event.h"
#include "support/win/screen.h"
#include "ui/desktop_browser_win.h"

namespace tarsel::test {
namespace {

struct Opened {
  HWND owner;
  std::wstring address;
  bool operator==(const Opened&) const = default;
};

// Stands in for the desktop's browser while it lives and notes every address it is asked to open.
class DesktopBrowserRecorder {
 public:
  DesktopBrowserRecorder()
      : stand_in_([this](HWND owner, const std::wstring& address) {
          opened_.push_back({owner, address});
        }) {}
  const std::vector<Opened>& opened() const { return opened_; }

 private:
  std::vector<Opened> opened_;
  ui::DesktopBrowserStandIn stand_in_;
};

enum class Opens { kNothing, kGameWindow, kDesktopBrowser };

struct Row {
  const char* what;
  std::wstring address;
  bool by_player;
  Opens from_login_page;
  Opens from_game_page;
};

class NewWindowTest : public GameWindowTest {
 protected:
  // One table for both pages: the same addresses, clicked for and opened by a script.
  std::vector<Row> Rows() const {
    const std::wstring game = Widen(GameHost());
    const std::wstring other = Widen(OtherHost());
    const std::wstring marker_here = L"http://" + game + L"/game/server_list_pc?uid=7";
    const std::wstring marker_elsewhere = L"http://" + other + L"/game/server_list_pc?uid=7";
    const std::wstring http_page = L"http://" + other + L"/register.html?from=login";
    const std::wstring https_page = L"https://pay.example/top-up?zone=\u4e1c\u533a";
    const std::wstring script = L"javascript:window.open('http://" + other + L"/register.html')";
    const std::wstring file = L"file:///C:/windows/win.ini";
    using O = Opens;
    // The login page's hand-off comes last: until then the login window stays on screen.
    return {
        {"the marker on the game host, by a script", marker_here, false, O::kNothing, O::kNothing},
        {"the marker on another host, by a script", marker_elsewhere, false, O::kNothing, O::kNothing},
        {"the marker on another host, clicked", marker_elsewhere, true, O::kDesktopBrowser, O::kDesktopBrowser},
        {"an http page, by a script", http_page, false, O::kNothing, O::kNothing},
        {"an http page, clicked", http_page, true, O::kDesktopBrowser, O::kDesktopBrowser},
        {"an https page, by a script", https_page, false, O::kNothing, O::kNothing},
        {"an https page, clicked", https_page, true, O::kDesktopBrowser, O::kDesktopBrowser},
        {"a javascript: address, by a script", script, false, O::kNothing, O::kNothing},
        {"a javascript: address, clicked", script, true, O::kNothing, O::kNothing},
        {"a file: address, by a script", file, false, O::kNothing, O::kNothing},
        {"a file: address, clicked", file, true, O::kNothing, O::kNothing},
        {"the marker on the game host, clicked", marker_here, true, O::kGameWindow, O::kDesktopBrowser},
    };
  }

  // Raises the event for `row` in the browser of `window` (whose handle owns what it opens) and checks what
  // opened: exactly what `expected` names, once, and nothing else.
  void ExpectOpens(const Row& row, Opens expected, ui::EmbeddedBrowser& browser, HWND window) {
    const size_t games_before = ui::FormLogin->GameWindows().size();
    const size_t opened_before = desktop_browser_.opened().size();
    NewWindow3Event event(row.address, row.by_player ? kUserInitiatedFlag : 0);
    EXPECT_EQ(event.InvokeOn(browser.event_sink()), S_OK);
    PumpWaitingMessages();
    EXPECT_EQ(event.cancel, VARIANT_TRUE) << "the engine's own window opens";
    const auto games = ui::FormLogin->GameWindows();
    const std::vector<Opened> opened(desktop_browser_.opened().begin() + static_cast<std::ptrdiff_t>(opened_before),
                                     desktop_browser_.opened().end());
    EXPECT_EQ(games.size(), games_before + (expected == Opens::kGameWindow ? 1 : 0));
    EXPECT_EQ(VisibleGameWindows().size(), games.size());
    if (expected == Opens::kGameWindow && games.size() > games_before) {
      EXPECT_EQ(LocationOf(*games.back()->browser), row.address);
      EXPECT_EQ(games.back()->caption(), L"Tarsel登录器");
    }
    if (expected == Opens::kDesktopBrowser)
      EXPECT_EQ(opened, (std::vector<Opened>{{window, row.address}}));
    else
      EXPECT_TRUE(opened.empty());
  }

  DesktopBrowserRecorder desktop_browser_;
};

TEST_F(NewWindowTest, TheLoginPageOpensAGameWindowOrTheDesktopsBrowserOnlyForThePlayersClick) {
  const std::wstring login_page = LocationOf(*ui::FormLogin->browser);
  for (const Row& row : Rows()) {
    SCOPED_TRACE(row.what);
    ExpectOpens(row, row.from_login_page, *ui::FormLogin->browser, ui::FormLogin->handle());
    EXPECT_EQ(ui::FormLogin->visible(), ui::FormLogin->GameWindows().empty());
  }
  ASSERT_EQ(ui::FormLogin->GameWindows().size(), 1u);
  // The login browser stays on its page: the game window alone went to the address.
  EXPECT_EQ(LocationOf(*ui::FormLogin->browser), login_page);
}

TEST_F(NewWindowTest, TheGamePageOpensOnlyTheDesktopsBrowserAndOnlyForThePlayersClick) {
  ui::TFormMain* game = HandOff("/game/server_list_pc?uid=1");
  ASSERT_NE(game, nullptr);
  for (const Row& row : Rows()) {
    SCOPED_TRACE(row.what);
    ExpectOpens(row, row.from_game_page, *game->browser, game->handle());
  }
  EXPECT_EQ(ui::FormLogin->GameWindows().size(), 1u);
}

TEST_F(NewWindowTest, AWindowTheEngineOpensWithoutSayingWhereIsRefusedAndOpensNothing) {
  ui::TFormMain* game = HandOff("/game/server_list_pc?uid=1");
  ASSERT_NE(game, nullptr);
  for (ui::EmbeddedBrowser* browser : {ui::FormLogin->browser.get(), game->browser.get()}) {
    NewWindow2Event event;
    EXPECT_EQ(event.InvokeOn(browser->event_sink()), S_OK);
    PumpWaitingMessages();
    EXPECT_EQ(event.cancel, VARIANT_TRUE);
    EXPECT_EQ(event.new_window, nullptr);
  }
  EXPECT_EQ(ui::FormLogin->GameWindows().size(), 1u);
  EXPECT_EQ(VisibleGameWindows().size(), 1u);
  EXPECT_TRUE(desktop_browser_.opened().empty());
}

// A desktop without a browser for the address: the player hears why in the error box, and the login window stays.
TEST_F(NewWindowTest, ADesktopBrowserThatCannotStartEndsInTheErrorBox) {
  const ui::DesktopBrowserStandIn failing(
      [](HWND, const std::wstring&) { throw Win32Error("ShellExecuteW", ERROR_NO_ASSOCIATION); });
  DialogAnswerer answerer(Widen(kApplicationTitle), IDOK);
  NewWindow3Event event(L"http://" + Widen(OtherHost()) + L"/register.html", kUserInitiatedFlag);
  EXPECT_EQ(event.InvokeOn(ui::FormLogin->browser->event_sink()), S_OK);  // returns once the box is answered
  EXPECT_EQ(event.cancel, VARIANT_TRUE);
  ASSERT_TRUE(PumpUntil([&] { return answerer.Answered().size() == 1; }, 10'000));
  const auto answered = answerer.Answered();
  ASSERT_FALSE(answered[0].texts.empty());
  EXPECT_EQ(answered[0].texts.back().rfind(L"ShellExecuteW: ", 0), 0u) << Narrow(answered[0].texts.back());
  EXPECT_TRUE(ui::FormLogin->visible());
  EXPECT_TRUE(ui::FormLogin->GameWindows().empty());
}

}  // namespace
}  // namespace tarsel::test
