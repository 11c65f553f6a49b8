// The login window as the player meets it: real windows under Wine, read back from the screen and from the
// X server, driven by the real pointer.
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "core/graphics/layers.h"
#include "core/layout/login_layout.h"
#include "platform_win/text.h"
#include "services/message_boxes.h"
#include "support/recording_http_host.h"
#include "support/win/dialog_answerer.h"
#include "support/win/keyboard_probe.h"
#include "support/win/message_log.h"
#include "support/win/screen.h"
#include "support/win/x11_tools.h"
#include "ui/form_win/application.h"
#include "ui/login_window_win.h"
#include "ui/skins.h"

namespace tarsel::ui {
namespace {

using layout::kLoginColorKey;

// A plain window behind the login window, to see what reaches the desktop through the see-through parts.
class Catcher {
 public:
  Catcher() {
    WNDCLASSW wc = {};
    wc.lpfnWndProc = &Catcher::Proc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hbrBackground = CreateSolidBrush(RGB(10, 20, 30));
    wc.lpszClassName = L"TarselTestCatcher";
    RegisterClassW(&wc);
    window_ = CreateWindowExW(0, L"TarselTestCatcher", L"", WS_POPUP | WS_VISIBLE, 0, 0, GetSystemMetrics(SM_CXSCREEN),
                              GetSystemMetrics(SM_CYSCREEN), nullptr, nullptr, wc.hInstance, nullptr);
    clicks_ = 0;
  }
  ~Catcher() { DestroyWindow(window_); }
  HWND handle() const { return window_; }
  static int clicks() { return clicks_; }

 private:
  static LRESULT CALLBACK Proc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    if (m == WM_LBUTTONDOWN) ++clicks_;
    return DefWindowProcW(w, m, wp, lp);
  }
  HWND window_;
  static inline int clicks_ = 0;
};

class LoginWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    // The close hot spot changes its look under the pointer, and the pointer stays wherever the program that ran
    // before this one left it: it rests in the screen's corner, away from where the centred window opens, so
    // every test starts with the normal look and only the tests that move the pointer see another.
    test::XMoveTo(0, 0);
    // The login page is asked of a host that answers at once with a refusal; the download host offers
    // nothing newer (an empty manifest), so the start-up work ends without a box.
    SetEnvironmentVariableW(L"TARSEL_GAME_HOST", L"127.0.0.1:9");
    download_host_ =
        std::make_unique<test::RecordingHttpHost>(std::vector<test::ScriptedAnswer>{test::ScriptedAnswer::Ok("")});
    SetEnvironmentVariableW(L"TARSEL_DOWNLOAD_HOST", Widen(download_host_->address()).c_str());
    app_ = std::make_unique<Application>();
    app_->SetMainFormOnTaskBar(true);
    app_->SetTitle(L"Tarsel登录器");
    app_->CreateForm(FormLogin);
    catcher_ = std::make_unique<Catcher>();
    FormLogin->Show();
    GetWindowRect(FormLogin->handle(), &rect_);
    POINT pointer = {};
    GetCursorPos(&pointer);
    ASSERT_FALSE(PtInRect(&rect_, pointer)) << "the pointer rests on the window at " << pointer.x << "," << pointer.y;
    // On the screen once the screen shows it: every pixel the picture makes opaque, outside the browser, left
    // of the close hot spot (whose look depends on where the pointer rests).
    ASSERT_TRUE(test::PumpUntil([&] { return ScreenShows(ExpectedFrame(), {0, 0, 600, 418}); }, 10'000))
        << "the window never showed";
  }
  void TearDown() override {
    // Wine takes about two seconds to destroy a window that is still on screen; hidden ones go at once.
    ShowWindow(catcher_->handle(), SW_HIDE);
    FormLogin->Hide();
    catcher_.reset();
    app_.reset();
  }

  // The colour each pixel of the window must show: the frame the window composes (pictures over the key).
  gfx::Image ExpectedFrame(bool hover = false, bool normal = false) const {
    gfx::Image frame = gfx::MakeImage(layout::kLoginWidth, layout::kLoginHeight, kLoginColorKey);
    std::vector<gfx::Layer> layers = {{&Skin(SkinId::kLoginBackground), layout::kLoginBackground}};
    if (hover) layers.push_back({&Skin(SkinId::kCloseHover), layout::kLoginCloseHotSpot});
    if (normal) layers.push_back({&Skin(SkinId::kCloseNormal), layout::kLoginCloseHotSpot});
    gfx::ComposeLayers(frame, kLoginColorKey, layers);
    return frame;
  }
  static bool InBrowser(int x, int y) { return layout::kLoginBrowser.contains(x, y); }

  // Whether the screen shows `frame` at every pixel of `area` (window pixels) that the frame makes opaque,
  // outside the browser.
  bool ScreenShows(const gfx::Image& frame, const gfx::Rect& area = {0, 0, 719, 418}) const {
    const gfx::Image shot =
        test::CaptureScreen({rect_.left + area.left, rect_.top + area.top, rect_.left + area.right,
                             rect_.top + area.bottom});
    for (int y = area.top; y < area.bottom; ++y)
      for (int x = area.left; x < area.right; ++x) {
        const gfx::Rgb want = gfx::ColorOf(frame.at(x, y));
        if (InBrowser(x, y) || want == kLoginColorKey) continue;
        if (!(gfx::ColorOf(shot.at(x - area.left, y - area.top)) == want)) return false;
      }
    return true;
  }

  std::unique_ptr<test::RecordingHttpHost> download_host_;
  std::unique_ptr<Application> app_;
  std::unique_ptr<Catcher> catcher_;
  RECT rect_{};
};

TEST_F(LoginWindow, IsBorderlessLayeredAndSizedToItsPicture) {
  HWND w = FormLogin->handle();
  EXPECT_EQ(rect_.right - rect_.left, 719);
  EXPECT_EQ(rect_.bottom - rect_.top, 418);
  EXPECT_EQ(GetWindowLongW(w, GWL_STYLE) & (WS_CAPTION | WS_THICKFRAME | WS_SYSMENU), 0);
  EXPECT_TRUE(GetWindowLongW(w, GWL_EXSTYLE) & WS_EX_LAYERED);
  EXPECT_TRUE(GetWindowLongW(w, GWL_EXSTYLE) & WS_EX_APPWINDOW);
  EXPECT_EQ(GetWindow(w, GW_OWNER), nullptr);
  COLORREF key = 0;
  DWORD flags = 0;
  ASSERT_TRUE(GetLayeredWindowAttributes(w, &key, nullptr, &flags));
  EXPECT_EQ(key, RGB(160, 160, 164));
  EXPECT_EQ(flags, static_cast<DWORD>(LWA_COLORKEY));
  EXPECT_EQ(FormLogin->caption(), L"Tarsel登录器");
  EXPECT_EQ(FormLogin->color(), kLoginColorKey);
  EXPECT_EQ(app_->main_form(), FormLogin);
}

TEST_F(LoginWindow, OpensCentredOnTheDesktop) {
  const gfx::Rect desktop{GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN),
                          GetSystemMetrics(SM_XVIRTUALSCREEN) + GetSystemMetrics(SM_CXVIRTUALSCREEN),
                          GetSystemMetrics(SM_YVIRTUALSCREEN) + GetSystemMetrics(SM_CYVIRTUALSCREEN)};
  const layout::Point expected = layout::CenterOnDesktop(desktop, 719, 418);
  EXPECT_EQ(rect_.left, expected.x);
  EXPECT_EQ(rect_.top, expected.y);
}

TEST_F(LoginWindow, ShowsThePictureBlendedOverTheKeyAndNoKeyGrey) {
  const gfx::Image shot = test::CaptureScreen(rect_);
  const gfx::Image expected = ExpectedFrame();
  int compared = 0;
  for (int y = 0; y < shot.height; ++y) {
    for (int x = 0; x < shot.width; ++x) {
      const gfx::Rgb seen = gfx::ColorOf(shot.at(x, y));
      ASSERT_FALSE(seen == kLoginColorKey) << "key grey visible at " << x << "," << y;
      if (InBrowser(x, y)) continue;
      const gfx::Rgb want = gfx::ColorOf(expected.at(x, y));
      if (want == kLoginColorKey) continue;  // see-through: shows what lies behind
      ASSERT_EQ(seen, want) << "at " << x << "," << y;
      ++compared;
    }
  }
  EXPECT_GT(compared, 719 * 418 / 4);
}

TEST_F(LoginWindow, ItsShapeIsThePicturesVisiblePixels) {
  const gfx::Image expected = ExpectedFrame();
  std::vector<bool> inside(static_cast<size_t>(719) * 418, false);
  for (const auto& r : test::XShapeOf(FormLogin->handle()))
    for (int y = r.y; y < r.y + r.height; ++y)
      for (int x = r.x; x < r.x + r.width; ++x)
        if (x >= 0 && y >= 0 && x < 719 && y < 418) inside[static_cast<size_t>(y) * 719 + x] = true;
  int mismatches = 0;
  for (int y = 0; y < 418; ++y)
    for (int x = 0; x < 719; ++x) {
      if (InBrowser(x, y)) continue;
      const bool visible = !(gfx::ColorOf(expected.at(x, y)) == kLoginColorKey);
      if (inside[static_cast<size_t>(y) * 719 + x] != visible) ++mismatches;
    }
  EXPECT_EQ(mismatches, 0);
}

TEST_F(LoginWindow, ClicksOnSeeThroughPixelsReachWhatLiesBelow) {
  const gfx::Image expected = ExpectedFrame();
  // The right 53 columns are see-through everywhere.
  const int before = Catcher::clicks();
  test::XClick(rect_.left + 719 - 20, rect_.top + 200);
  EXPECT_EQ(Catcher::clicks(), before + 1);
}

TEST_F(LoginWindow, EdgeZonesAnswerHitTests) {
  struct Case {
    int dx, dy;
    LRESULT expected;
  };
  const Case cases[] = {{718, 417, HTBOTTOMRIGHT}, {713, 412, HTBOTTOMRIGHT}, {716, 100, HTRIGHT},
                        {300, 415, HTBOTTOM},      {300, 300, HTCLIENT},      {0, 0, HTCLIENT}};
  for (const auto& c : cases) {
    const LPARAM at = MAKELPARAM(rect_.left + c.dx, rect_.top + c.dy);
    EXPECT_EQ(SendMessageW(FormLogin->handle(), WM_NCHITTEST, 0, at), c.expected) << c.dx << "," << c.dy;
  }
}

TEST_F(LoginWindow, KeepsItsSizeWhateverIsProposed) {
  SetWindowPos(FormLogin->handle(), nullptr, 0, 0, 1000, 700, SWP_NOMOVE | SWP_NOZORDER);
  MoveWindow(FormLogin->handle(), rect_.left, rect_.top, 300, 200, TRUE);
  RECT r;
  GetWindowRect(FormLogin->handle(), &r);
  EXPECT_EQ(r.right - r.left, 719);
  EXPECT_EQ(r.bottom - r.top, 418);
}

// A point of the background picture that is opaque and lies outside the browser and the hot spot.
POINT OpaqueBackgroundPoint() {
  const gfx::Image& background = Skin(SkinId::kLoginBackground);
  for (int y = 30; y < 400; y += 5)
    for (int x = 30; x < 280; x += 5)
      if (gfx::AlphaOf(background.at(x, y)) == 255) return {x, y};
  return {-1, -1};
}

TEST_F(LoginWindow, HoverPicturesFollowTheMouse) {
  const RECT hot = {rect_.left + 625, rect_.top + 159, rect_.left + 650, rect_.top + 184};
  auto expect_hot_spot_shows = [&](bool hover, const char* when) {
    const gfx::Image want = hover ? ExpectedFrame(/*hover=*/true) : ExpectedFrame(false, /*normal=*/true);
    test::PumpUntil([&] { return ScreenShows(want, {625, 159, 650, 184}); });
    const gfx::Image shot = test::CaptureScreen(hot);
    for (int y = 0; y < 25; ++y)
      for (int x = 0; x < 25; ++x) {
        const gfx::Rgb w = gfx::ColorOf(want.at(625 + x, 159 + y));
        if (w == kLoginColorKey) continue;
        ASSERT_EQ(gfx::ColorOf(shot.at(x, y)), w) << when << " at " << x << "," << y;
      }
  };
  const POINT opaque = OpaqueBackgroundPoint();
  ASSERT_GE(opaque.x, 0);

  test::XMoveTo(rect_.left + 637, rect_.top + 171);
  ASSERT_TRUE(test::PumpUntil([] { return FormLogin->imgClose.picture() != nullptr; }));
  expect_hot_spot_shows(true, "hovering");
  // Onto the picture around it: the normal look is drawn over the painted button, one pixel off.
  test::XMoveTo(rect_.left + opaque.x, rect_.top + opaque.y);
  expect_hot_spot_shows(false, "after moving onto the picture");
  test::XMoveTo(rect_.left + 630, rect_.top + 165);
  expect_hot_spot_shows(true, "hovering again");
  // Out of the window altogether.
  test::XMoveTo(rect_.right + 40, rect_.top + 100);
  expect_hot_spot_shows(false, "after leaving the window");
}

// What reaches the login window's procedure while the pointer works on it.
struct SeenMessages {
  static inline WNDPROC original = nullptr;
  static inline std::vector<WPARAM> syscommands;
  static inline std::vector<bool> capture_released;
  static inline int move_loops = 0;
  static LRESULT CALLBACK Spy(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    if (m == WM_SYSCOMMAND) {
      syscommands.push_back(wp);
      capture_released.push_back(GetCapture() == nullptr);
    }
    if (m == WM_ENTERSIZEMOVE) ++move_loops;
    return CallWindowProcW(original, w, m, wp, lp);
  }
};

TEST_F(LoginWindow, APressOfAnyButtonOnThePictureStartsTheMoveLoop) {
  SeenMessages::original = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(FormLogin->handle(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&SeenMessages::Spy)));
  SeenMessages::syscommands.clear();
  SeenMessages::capture_released.clear();
  SeenMessages::move_loops = 0;
  const POINT p = OpaqueBackgroundPoint();
  ASSERT_GE(p.x, 0);
  const int x = rect_.left + p.x, y = rect_.top + p.y;
  test::XDrag(x, y, x + 60, y + 40, 1);
  // The move loop ends on a left release, as a caption drag does: after a right or middle press the window
  // follows the pointer until the next left click (given here outside the window, so that it starts nothing).
  for (int button : {3, 2}) {
    test::RunUnix("xdotool mousemove " + std::to_string(x) + " " + std::to_string(y) + " mousedown " +
                  std::to_string(button) + " sleep 0.2 mousemove " + std::to_string(x + 30) + " " +
                  std::to_string(y + 20) + " sleep 0.2 mouseup " + std::to_string(button) + " sleep 0.2 mousemove " +
                  std::to_string(rect_.right + 40) + " " + std::to_string(y) + " click 1");
  }
  ASSERT_TRUE(test::PumpUntil([] { return SeenMessages::move_loops == 3; }));
  // The system's move loop, started with SC_MOVE + 1 after the press's capture is released. (Wine's own
  // loop, used when no window manager runs, moves a window only for a caption hit, so the window itself
  // stays put on this test display.)
  EXPECT_EQ(SeenMessages::syscommands, (std::vector<WPARAM>{0xF011, 0xF011, 0xF011}));
  EXPECT_EQ(SeenMessages::capture_released, (std::vector<bool>{true, true, true}));
  EXPECT_EQ(SeenMessages::move_loops, 3);
  // The hot spot and the browser are no drag areas.
  test::XClick(rect_.left + 637, rect_.top + 171, 3);
  test::XClick(rect_.left + 400, rect_.top + 300, 1);
  EXPECT_EQ(SeenMessages::syscommands.size(), 3u);
  SetWindowLongPtrW(FormLogin->handle(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(SeenMessages::original));
}

TEST_F(LoginWindow, TheCloseHotSpotMakesAQuitRequest) {
  test::XClick(rect_.left + 637, rect_.top + 171);
  MSG m;
  EXPECT_TRUE(test::PumpUntil([&] { return PeekMessageW(&m, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE) != FALSE; }));
  app_->ProcessMessages();
  EXPECT_TRUE(app_->terminated());
}

// The page has the keyboard whenever the login window becomes active: the focus is in the browser and a real key
// reaches it, not the frame.
void ExpectTheKeyboardInThePage(const char* when) {
  SCOPED_TRACE(when);
  const ui::EmbeddedBrowser& browser = *FormLogin->browser;
  EXPECT_EQ(GetActiveWindow(), FormLogin->handle());
  // Not merely inside the browser: on the engine's innermost window, where the page takes the keys (the engine
  // may make it a little later).
  EXPECT_TRUE(test::PumpUntil([&] { return GetFocus() == test::EngineKeyWindow(browser); }))
      << test::DescribeBrowserWindows(browser);
  const HWND reached = test::WhereARealKeyGoes(FormLogin->handle());
  ASSERT_NE(reached, nullptr) << "the key reached no window of the program";
  EXPECT_NE(reached, FormLogin->handle());
  EXPECT_EQ(reached, test::EngineKeyWindow(browser)) << test::DescribeBrowserWindows(browser);
}

TEST_F(LoginWindow, ThePageHasTheKeyboardWheneverTheWindowBecomesActive) {
  ExpectTheKeyboardInThePage("first show");

  // Alt+Tab away to another program's window and back (the window switcher brings it to the top).
  SetForegroundWindow(catcher_->handle());
  ASSERT_TRUE(test::PumpUntil([&] { return GetActiveWindow() == catcher_->handle(); }));
  EXPECT_FALSE(test::InsideBrowser(*FormLogin->browser, GetFocus()));
  SwitchToThisWindow(FormLogin->handle(), TRUE);
  ASSERT_TRUE(test::PumpUntil([&] { return GetActiveWindow() == FormLogin->handle(); }));
  ExpectTheKeyboardInThePage("Alt+Tab back");

  // Minimised (as "show the desktop" does) and restored from the taskbar.
  SendMessageW(FormLogin->handle(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
  ASSERT_TRUE(IsIconic(FormLogin->handle()));
  SendMessageW(FormLogin->handle(), WM_SYSCOMMAND, SC_RESTORE, 0);
  ASSERT_FALSE(IsIconic(FormLogin->handle()));
  ExpectTheKeyboardInThePage("restored from the taskbar");

  // The end of each box the window owns.
  {
    test::DialogAnswerer answerer(L"Tarsel登录器", IDOK);
    ShowInformation("网络出错!");
    ASSERT_EQ(answerer.Answered().size(), 1u);
    EXPECT_EQ(answerer.Answered()[0].owner, FormLogin->handle());
  }
  ExpectTheKeyboardInThePage("the information box closed");
  {
    test::DialogAnswerer answerer(L"Tarsel登录器", IDOK);
    ShowErrorBox("'x' 不是有效的整数值.");
    ASSERT_EQ(answerer.Answered().size(), 1u);
    EXPECT_EQ(answerer.Answered()[0].owner, FormLogin->handle());
  }
  ExpectTheKeyboardInThePage("the error box closed");
}

// The message loop hands the page's keys to the engine first, and only those: a real key in the page reaches the
// object the engine named active, a real key for another window does not.
TEST_F(LoginWindow, TheLoopHandsAKeyInThePageToTheEngineAndNoOtherKey) {
  const auto engine = test::RecordingActiveObject::Create(S_FALSE);
  test::NameActiveObject(*FormLogin->browser, engine.get());
  auto run_loop_until = [&](const std::function<bool()>& done) {
    const DWORD end = GetTickCount() + 10'000;
    while (!done() && GetTickCount() < end) {
      app_->ProcessMessages();
      Sleep(5);
    }
    return done();
  };

  test::MessageLog log;
  const auto serve = [&] { app_->ProcessMessages(); };
  test::PressKeys(FormLogin->handle(), "y", serve);
  ASSERT_TRUE(run_loop_until([&] { return log.Fetched(WM_KEYUP, 'Y'); }));
  EXPECT_TRUE(engine->WasHandedKey('Y'));
  for (const MSG& m : engine->handed()) EXPECT_TRUE(test::InsideBrowser(*FormLogin->browser, m.hwnd));
  // The engine left the key to the loop, which dispatched it on to its window.
  const auto fetched = log.Matching([](const test::LoggedMessage& m) { return !m.sent && m.message == WM_KEYDOWN; });
  ASSERT_FALSE(fetched.empty());
  EXPECT_TRUE(test::InsideBrowser(*FormLogin->browser, fetched.back().window));

  // Another window of the program's thread has the keyboard now.
  SetForegroundWindow(catcher_->handle());
  ASSERT_TRUE(run_loop_until([&] { return GetFocus() == catcher_->handle(); }));
  const size_t handed = engine->handed().size();
  log.Clear();
  test::PressKeys(catcher_->handle(), "z", serve);
  ASSERT_TRUE(run_loop_until([&] { return log.Fetched(WM_KEYUP, 'Z'); }));
  EXPECT_FALSE(engine->WasHandedKey('Z'));
  EXPECT_EQ(engine->handed().size(), handed);
  test::NameActiveObject(*FormLogin->browser, nullptr);
}

}  // namespace
}  // namespace tarsel::ui
