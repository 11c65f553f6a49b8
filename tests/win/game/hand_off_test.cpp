// The hand-off from the login window to game windows, driven by the engine's own before-navigate events
// (it fires one inside Navigate) and by the event sink invoked exactly as the engine invokes it for the
// navigation of a frame inside the page.
#include <windows.h>

#include <exdisp.h>
#include <exdispid.h>

#include <gtest/gtest.h>

#include "core/text/texts.h"
#include "game_fixture.h"
#include "platform_win/text.h"
#include "support/win/dialog_answerer.h"
#include "support/win/screen.h"

namespace tarsel::test {
namespace {

TEST_F(GameWindowTest, ANavigationToTheServerListOpensAGameWindowOnTheSameAddress) {
  ASSERT_TRUE(ui::FormLogin->visible());
  const std::string target = "/game/server_list_pc?uid=7&sign=a%2Bb";
  ui::TFormMain* game = HandOff(target);
  ASSERT_NE(game, nullptr);
  EXPECT_FALSE(ui::FormLogin->visible());
  EXPECT_EQ(ui::FormLogin->GameWindows().size(), 1u);
  EXPECT_EQ(VisibleGameWindows(), std::vector<HWND>{game->handle()});
  EXPECT_TRUE(IsZoomed(game->handle()));
  EXPECT_EQ(WindowRect(game->handle()), WorkArea());
  EXPECT_EQ(game->caption(), L"Tarsel登录器");
  EXPECT_EQ(GetActiveWindow(), game->handle());
  // The game browser goes to the address; the hidden login browser, whose navigation went on, too.
  EXPECT_EQ(LocationOf(*game->browser), GameAddress(target));
  EXPECT_TRUE(WaitForRequests(target, 2));
  // The login window stays the main window, hidden.
  EXPECT_EQ(app_->main_form(), ui::FormLogin);
  EXPECT_FALSE(IsWindowVisible(ui::FormMain->handle()));

  // A later navigation of the hidden login browser opens one more; the first stays.
  ui::TFormMain* second = HandOff("/list/server_list_pc");
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(VisibleGameWindows().size(), 2u);
  EXPECT_TRUE(IsWindowVisible(game->handle()));
  EXPECT_EQ(LocationOf(*second->browser), GameAddress("/list/server_list_pc"));
}

TEST_F(GameWindowTest, ANavigationElsewhereOpensNothing) {
  EXPECT_EQ(HandOff("/game/SERVER_LIST_PC?id=1"), nullptr);
  EXPECT_EQ(HandOff("/game/server_list.html"), nullptr);
  EXPECT_TRUE(ui::FormLogin->visible());
  EXPECT_TRUE(VisibleGameWindows().empty());
}

// Owns a variant for the length of a call.
struct Variant {
  Variant() { VariantInit(&value); }
  ~Variant() { VariantClear(&value); }
  Variant(const Variant&) = delete;
  Variant& operator=(const Variant&) = delete;
  VARIANT value;
};

// BeforeNavigate2(pDisp, URL, Flags, TargetFrameName, PostData, Headers, Cancel) as the engine passes it for
// a navigation inside a frame: the arguments in reverse order, all but the first by reference.
struct FrameNavigation {
  FrameNavigation(IDispatch* frame, const std::wstring& address, VARIANT_BOOL cancel_before) : cancel(cancel_before) {
    V_VT(&args[6]) = VT_DISPATCH;
    V_DISPATCH(&args[6]) = frame;
    V_VT(&url.value) = VT_BSTR;
    V_BSTR(&url.value) = SysAllocString(address.c_str());
    Reference(args[5], url.value);
    V_VT(&flags.value) = VT_I4;
    V_I4(&flags.value) = 0x40;  // a navigation inside a frame
    Reference(args[4], flags.value);
    V_VT(&frame_name.value) = VT_BSTR;
    V_BSTR(&frame_name.value) = SysAllocString(L"gameFrame");
    Reference(args[3], frame_name.value);
    Reference(args[2], post_data.value);
    Reference(args[1], headers.value);
    V_VT(&args[0]) = VT_BYREF | VT_BOOL;
    V_BOOLREF(&args[0]) = &cancel;
    params.rgvarg = args;
    params.cArgs = 7;
  }
  static void Reference(VARIANTARG& argument, VARIANT& target) {
    V_VT(&argument) = VT_BYREF | VT_VARIANT;
    V_VARIANTREF(&argument) = &target;
  }
  HRESULT InvokeOn(IDispatch* sink) {
    return sink->Invoke(DISPID_BEFORENAVIGATE2, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, nullptr,
                        nullptr, nullptr);
  }

  Variant url, flags, frame_name, post_data, headers;
  VARIANT_BOOL cancel;
  VARIANTARG args[7] = {};
  DISPPARAMS params = {};
};

TEST_F(GameWindowTest, EveryFrameNavigationWithTheMarkerOpensOneMoreGameWindow) {
  struct Case {
    const char* what;
    std::string path;
    bool hands_off;
    VARIANT_BOOL cancel;
  };
  // The cases without the marker come first: until the first hand-off the login window stays on screen.
  const Case cases[] = {
      {"marker absent", "/game/frame.html", false, VARIANT_FALSE},
      {"marker in capitals", "/game/SERVER_LIST_PC/list", false, VARIANT_FALSE},
      {"marker cut short", "/game/server_list_p?c=1", false, VARIANT_TRUE},
      {"marker in the path", "/sel/server_list_pc/index.html", true, VARIANT_FALSE},
      {"marker in the query", "/sel/list?next=server_list_pc&id=2", true, VARIANT_FALSE},
      {"marker at the end", "/sel/list/server_list_pc", true, VARIANT_TRUE},
      {"marker twice, beside capitals", "/SERVER_LIST_PC/server_list_pc?server_list_pc=1", true, VARIANT_FALSE},
      {"marker in a non-ASCII address", "/\xE6\xB8\xB8\xE6\x88\x8F/server_list_pc?q=\xE7\x99\xBB", true, VARIANT_FALSE},
  };
  size_t opened = 0;
  std::vector<HWND> earlier;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::wstring address = GameAddress(c.path);
    FrameNavigation call(ui::FormLogin->browser->web_browser(), address, c.cancel);
    EXPECT_EQ(call.InvokeOn(ui::FormLogin->browser->event_sink()), S_OK);  // the hand-off runs inside the call
    PumpWaitingMessages();
    EXPECT_EQ(call.cancel, c.cancel);  // left as it came
    if (c.hands_off) ++opened;
    const auto games = ui::FormLogin->GameWindows();
    ASSERT_EQ(games.size(), opened);
    EXPECT_EQ(VisibleGameWindows().size(), opened);
    for (HWND before : earlier) EXPECT_TRUE(IsWindowVisible(before));
    EXPECT_EQ(ui::FormLogin->visible(), opened == 0);
    if (c.hands_off) {
      EXPECT_EQ(LocationOf(*games.back()->browser), address);
      EXPECT_EQ(games.back()->caption(), L"Tarsel登录器");
      earlier.push_back(games.back()->handle());
    }
  }
}

TEST_F(GameWindowTest, AMarkerAddressOnAnyOtherHostOpensNothing) {
  const std::wstring game = Widen(GameHost());
  const std::wstring other = Widen(OtherHost());
  const std::wstring port = game.substr(game.find(L':'));
  struct Case {
    const char* what;
    std::wstring address;
    bool hands_off;
  };
  // The cases that open nothing come first: until the first hand-off the login window stays on screen.
  const Case cases[] = {
      {"another host", L"http://" + other + L"/game/server_list_pc", false},
      {"the game host's name as user-info", L"http://" + game + L"@" + other + L"/game/server_list_pc", false},
      {"the game host's name as a subdomain", L"http://127.0.0.1.evil.example" + port + L"/server_list_pc", false},
      {"another name for the same machine", L"http://localhost" + port + L"/game/server_list_pc", false},
      {"https on its own port (443), not the game host's", L"https://127.0.0.1/game/server_list_pc", false},
      {"the marker in the fragment only", L"http://" + game + L"/game/index.html#server_list_pc", false},
      {"a data: address", L"data:text/html,server_list_pc", false},
      {"a javascript: address", L"javascript:'http://" + game + L"/server_list_pc'", false},
      {"the game host in capitals", L"HTTP://" + game + L"/game/server_list_pc?ok", true},
  };
  size_t opened = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FrameNavigation call(ui::FormLogin->browser->web_browser(), c.address, VARIANT_FALSE);
    EXPECT_EQ(call.InvokeOn(ui::FormLogin->browser->event_sink()), S_OK);
    PumpWaitingMessages();
    EXPECT_EQ(call.cancel, VARIANT_FALSE);
    if (c.hands_off) ++opened;
    ASSERT_EQ(ui::FormLogin->GameWindows().size(), opened);
    EXPECT_EQ(VisibleGameWindows().size(), opened);
    EXPECT_EQ(ui::FormLogin->visible(), opened == 0);
  }
}

// Makes the system refuse to create any window of one class while it lives (a CBT hook vetoes it).
class RefusedWindowClass {
 public:
  explicit RefusedWindowClass(const wchar_t* class_name) {
    refused_ = class_name;
    hook_ = SetWindowsHookExW(WH_CBT, &RefusedWindowClass::Hook, nullptr, GetCurrentThreadId());
  }
  ~RefusedWindowClass() { UnhookWindowsHookEx(hook_); }
  RefusedWindowClass(const RefusedWindowClass&) = delete;
  RefusedWindowClass& operator=(const RefusedWindowClass&) = delete;
  bool active() const { return hook_ != nullptr; }

 private:
  static LRESULT CALLBACK Hook(int code, WPARAM wparam, LPARAM lparam) {
    if (code == HCBT_CREATEWND) {
      wchar_t name[64] = {};
      GetClassNameW(reinterpret_cast<HWND>(wparam), name, 64);
      if (wcscmp(name, refused_) == 0) return 1;
    }
    return CallNextHookEx(nullptr, code, wparam, lparam);
  }
  HHOOK hook_ = nullptr;
  static inline const wchar_t* refused_ = nullptr;
};

TEST_F(GameWindowTest, AnErrorWhileTheGameWindowIsBuiltGoesToTheErrorBoxAndTheLoginWindowStaysHidden) {
  DialogAnswerer answerer(Widen(kApplicationTitle), IDOK);
  {
    RefusedWindowClass refused(L"TFormMain");
    ASSERT_TRUE(refused.active());
    EXPECT_EQ(HandOff("/game/server_list_pc?uid=9"), nullptr);  // returns once the box is answered
  }
  ASSERT_TRUE(PumpUntil([&] { return answerer.Answered().size() == 1; }, 10'000));
  const auto answered = answerer.Answered();
  ASSERT_FALSE(answered[0].texts.empty());
  EXPECT_EQ(answered[0].texts.back().rfind(L"CreateWindowExW: ", 0), 0u) << Narrow(answered[0].texts.back());
  EXPECT_FALSE(ui::FormLogin->visible());
  EXPECT_TRUE(ui::FormLogin->GameWindows().empty());
  EXPECT_TRUE(VisibleGameWindows().empty());
  // The program goes on: the next hand-off works.
  ui::TFormMain* game = HandOff("/game/server_list_pc?uid=10");
  ASSERT_NE(game, nullptr);
  EXPECT_TRUE(IsWindowVisible(game->handle()));
}

}  // namespace
}  // namespace tarsel::test
