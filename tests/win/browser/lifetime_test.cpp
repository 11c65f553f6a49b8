// The host's lifetime against the engine's: several browsers at once, torn down in any order, child
// windows that go with them, a site that outlives its host while the engine still holds it.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

#include "browser_fixture.h"
#include "loopback_listener.h"
#include "platform_win/win32_error.h"

namespace tarsel::test {
namespace {

using LifetimeTest = BrowserTest;

RECT RectIn(HWND parent, HWND window) {
  RECT rect;
  GetWindowRect(window, &rect);
  MapWindowPoints(HWND_DESKTOP, parent, reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

void ExpectRect(const RECT& actual, const RECT& expected) {
  EXPECT_EQ(actual.left, expected.left);
  EXPECT_EQ(actual.top, expected.top);
  EXPECT_EQ(actual.right, expected.right);
  EXPECT_EQ(actual.bottom, expected.bottom);
}

TEST_F(LifetimeTest, ChildWindowSitsAtItsBoundsAndSetBoundsMovesIt) {
  auto browser = MakeBrowser();
  HWND window = browser->window();
  ASSERT_TRUE(IsWindow(window));
  EXPECT_EQ(GetParent(window), parent_.get());
  ExpectRect(RectIn(parent_.get(), window), kLoginBrowserBounds);

  const RECT game_area = {0, 25, 706, 25 + 515};
  browser->SetBounds(game_area);
  ExpectRect(RectIn(parent_.get(), window), game_area);
  // The engine's own window inside ours follows to fill it.
  if (HWND engine = GetWindow(window, GW_CHILD)) ExpectRect(RectIn(window, engine), RECT{0, 0, 706, 515});
}

TEST_F(LifetimeTest, SeveralBrowsersTornDownInAnyOrderTakeTheirWindowsWithThem) {
  std::array<int, 3> order = {0, 1, 2};
  do {
    std::vector<std::unique_ptr<ui::EmbeddedBrowser>> browsers;
    std::vector<HWND> windows;
    for (int i = 0; i < 3; ++i) {
      browsers.push_back(MakeBrowser({}, i == 0 ? ui::kLoginBrowserHostFlags : ui::kGameBrowserHostFlags,
                                     RECT{10 * i, 10 * i, 10 * i + 300, 10 * i + 200}));
      windows.push_back(browsers.back()->window());
    }
    for (size_t step = 0; step < order.size(); ++step) {
      browsers[order[step]].reset();
      for (size_t j = 0; j < order.size(); ++j) {
        const bool gone =
            std::find(order.begin(), order.begin() + step + 1, static_cast<int>(j)) != order.begin() + step + 1;
        EXPECT_EQ(IsWindow(windows[j]) != FALSE, !gone) << "browser " << j << " after step " << step;
      }
    }
    EXPECT_EQ(CountChildWindows(parent_.get()), 0);
  } while (std::next_permutation(order.begin(), order.end()));
}

TEST_F(LifetimeTest, ParentDestroyedFirstLeavesNothingToCrashOn) {
  auto browser = MakeBrowser();
  HWND window = browser->window();
  parent_.Destroy();
  EXPECT_FALSE(IsWindow(window));
  EXPECT_EQ(browser->window(), nullptr);
  browser.reset();
  MSG key = {};
  key.hwnd = window;
  key.message = WM_KEYDOWN;
  key.wParam = 'N';
  EXPECT_FALSE(ui::EmbeddedBrowser::PreTranslateMessage(key));
}

// The engine may keep a reference to any part of the site for as long as it likes: the site stays whole,
// and no callback of a host that is gone runs any more.
TEST_F(LifetimeTest, SiteHeldByTheEngineOutlivesItsHostAndFallsSilent) {
  int events = 0;
  auto browser = MakeBrowser(OnBeforeNavigate2([&](const std::wstring&, bool&) { ++events; }));
  IDocHostUIHandler* handler = browser->ui_handler();
  IDispatch* sink = browser->event_sink();
  handler->AddRef();
  sink->AddRef();
  HWND window = browser->window();
  browser.reset();
  EXPECT_FALSE(IsWindow(window));

  DOCHOSTUIINFO info = {};
  info.cbSize = sizeof info;
  EXPECT_EQ(handler->GetHostInfo(&info), S_OK);
  EXPECT_EQ(info.dwFlags, kExpectedLoginFlags);
  IOleInPlaceSite* in_place = nullptr;
  ASSERT_EQ(handler->QueryInterface(IID_IOleInPlaceSite, reinterpret_cast<void**>(&in_place)), S_OK);
  HWND site_window = reinterpret_cast<HWND>(1);
  EXPECT_NE(in_place->GetWindow(&site_window), S_OK);
  EXPECT_EQ(site_window, nullptr);
  EXPECT_NE(in_place->CanInPlaceActivate(), S_OK);
  in_place->Release();

  VARIANT url;
  VariantInit(&url);
  VARIANT_BOOL cancel = VARIANT_FALSE;
  VARIANTARG args[7] = {};
  V_VT(&args[5]) = VT_BYREF | VT_VARIANT;
  V_VARIANTREF(&args[5]) = &url;
  V_VT(&args[0]) = VT_BYREF | VT_BOOL;
  V_BOOLREF(&args[0]) = &cancel;
  DISPPARAMS params = {args, nullptr, 7, 0};
  EXPECT_EQ(sink->Invoke(250, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr),
            S_OK);
  EXPECT_EQ(events, 0);

  // Ours were the last references: the engine let go of every one it took, and the site is gone now.
  EXPECT_EQ(sink->Release(), 1u);
  EXPECT_EQ(handler->Release(), 0u);
}

TEST_F(LifetimeTest, SiteAnswersTheEnginesInterfacesFromOneIdentity) {
  auto browser = MakeBrowser();
  IUnknown* identity = nullptr;
  ASSERT_EQ(browser->ui_handler()->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity)), S_OK);
  for (const IID& iid :
       {IID_IOleClientSite, IID_IOleWindow, IID_IOleInPlaceSite, IID_IDocHostUIHandler, IID_IOleCommandTarget}) {
    IUnknown* part = nullptr;
    ASSERT_EQ(identity->QueryInterface(iid, reinterpret_cast<void**>(&part)), S_OK);
    IUnknown* back = nullptr;
    ASSERT_EQ(part->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&back)), S_OK);
    EXPECT_EQ(back, identity);
    back->Release();
    part->Release();
  }

  // The in-place site hands the engine our child window and a frame around it, as activation needs.
  IOleInPlaceSite* site = nullptr;
  ASSERT_EQ(identity->QueryInterface(IID_IOleInPlaceSite, reinterpret_cast<void**>(&site)), S_OK);
  HWND window = nullptr;
  EXPECT_EQ(site->GetWindow(&window), S_OK);
  EXPECT_EQ(window, browser->window());
  IOleInPlaceFrame* frame = nullptr;
  IOleInPlaceUIWindow* document = nullptr;
  RECT position = {}, clip = {};
  OLEINPLACEFRAMEINFO info = {};
  info.cb = sizeof info;
  ASSERT_EQ(site->GetWindowContext(&frame, &document, &position, &clip, &info), S_OK);
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(document, nullptr);
  ExpectRect(position, RECT{0, 0, 345, 150});
  ExpectRect(clip, position);
  // The frame is the top-level window around the browser's parent.
  const HWND top_level = GetAncestor(parent_.get(), GA_ROOT);
  EXPECT_EQ(info.hwndFrame, top_level);
  HWND frame_window = nullptr;
  EXPECT_EQ(frame->GetWindow(&frame_window), S_OK);
  EXPECT_EQ(frame_window, top_level);
  frame->Release();
  site->Release();
  identity->Release();
}

TEST_F(LifetimeTest, CreationFailureThrowsAndLeavesNoHostBehind) {
  EXPECT_THROW(ui::EmbeddedBrowser(reinterpret_cast<HWND>(static_cast<LONG_PTR>(0x7FFFFFF0)), kLoginBrowserBounds,
                                   ui::kLoginBrowserHostFlags, {}),
               Win32Error);
  MSG key = {};
  key.hwnd = parent_.get();
  key.message = WM_KEYDOWN;
  key.wParam = 'N';
  EXPECT_FALSE(ui::EmbeddedBrowser::PreTranslateMessage(key));
}

// Torn down in the middle of a load: the engine's pending work ends quietly and it still lets go of the
// site, with no callback into the host that is gone.
TEST_F(LifetimeTest, TeardownDuringALoadReleasesTheSiteAndRunsNoCallback) {
  LoopbackListener server;
  int events = 0;
  auto browser = MakeBrowser(OnBeforeNavigate2([&](const std::wstring&, bool&) { ++events; }));
  browser->Navigate(server.Origin() + L"/game/index.html");
  browser->Navigate(server.Origin() + L"/game/server_list_pc");  // its event waits in the queue
  EXPECT_EQ(events, 1);
  IDocHostUIHandler* handler = browser->ui_handler();
  handler->AddRef();
  browser.reset();
  PumpUntil([] { return false; }, 300);
  EXPECT_EQ(events, 1);
  EXPECT_EQ(handler->Release(), 0u);
}

}  // namespace
}  // namespace tarsel::test
