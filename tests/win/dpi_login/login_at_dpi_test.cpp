// The login window on a display of another density, as the launcher shows it there: this program runs once per
// density with the Wine prefix's LogPixels set to it (TARSEL_TEST_DPI names it; 96 when unset), declares itself
// aware as the launcher does, and compares the real window with what the one scale factor says it must be: its
// size and place, its pixels and its shape against the picture drawn, the close hot spot and its hover picture,
// the browser's place. A WM_DPICHANGED sent to it moves it and redraws it at the new scale.
#include <windows.h>
#include <mshtmhst.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/display/dpi_scale.h"
#include "core/graphics/layers.h"
#include "core/layout/login_layout.h"
#include "platform_win/dpi_awareness.h"
#include "platform_win/text.h"
#include "platform_win/window_dpi.h"
#include "support/recording_http_host.h"
#include "support/win/screen.h"
#include "support/win/x11_tools.h"
#include "ui/form_win/application.h"
#include "ui/login_window_win.h"
#include "ui/skins.h"

namespace tarsel::ui {
namespace {

using display::ScaleRect;
using display::ScaleSize;
using layout::kLoginColorKey;

int TestDpi() {
  const char* dpi = std::getenv("TARSEL_TEST_DPI");
  return dpi ? std::atoi(dpi) : 96;
}

// The picture the window must show at `dpi`, in device pixels: the background drawn for the density over the
// key, and, when asked, the close button's hover look over the hot spot (cut at the hot spot's scaled edges).
gfx::Image ExpectedFrame(int dpi, bool hover) {
  const int width = ScaleSize(layout::kLoginWidth, dpi), height = ScaleSize(layout::kLoginHeight, dpi);
  gfx::Image frame = gfx::MakeImage(width, height, kLoginColorKey);
  const gfx::Image background =
      display::PictureAtDpi(Skin(SkinId::kLoginBackground, 1), Skin(SkinId::kLoginBackground, 2), 0, 0, dpi);
  gfx::DrawOver(frame, background, 0, 0, {0, 0, width, height});
  if (hover) {
    const gfx::Rect spot = layout::kLoginCloseHotSpot;
    const gfx::Image look =
        display::PictureAtDpi(Skin(SkinId::kCloseHover, 1), Skin(SkinId::kCloseHover, 2), spot.left, spot.top, dpi);
    const gfx::Rect at = ScaleRect(spot, dpi);
    gfx::DrawOver(frame, look, at.left, at.top, at);
  }
  return frame;
}

class LoginAtDpi : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // As the launcher does, before this process's first window.
    DeclareDpiAwareness();
  }
  void SetUp() override {
    dpi_ = TestDpi();
    ASSERT_EQ(SystemDpi(), dpi_) << "the prefix's LogPixels did not reach this process";
    SetEnvironmentVariableW(L"TARSEL_GAME_HOST", L"127.0.0.1:9");
    download_host_ =
        std::make_unique<test::RecordingHttpHost>(std::vector<test::ScriptedAnswer>{test::ScriptedAnswer::Ok("")});
    SetEnvironmentVariableW(L"TARSEL_DOWNLOAD_HOST", Widen(download_host_->address()).c_str());
    app_ = std::make_unique<Application>();
    app_->SetMainFormOnTaskBar(true);
    app_->SetTitle(L"Tarsel登录器");
    app_->CreateForm(FormLogin);
    FormLogin->Show();
    GetWindowRect(FormLogin->handle(), &rect_);
    ASSERT_TRUE(test::PumpUntil([&] { return Mismatches(ExpectedFrame(FormLogin->dpi(), false), ClosedArea()) == 0; },
                                10'000))
        << "the window never showed its picture";
  }
  void TearDown() override {
    if (FormLogin) FormLogin->Hide();
    app_.reset();
  }

  // The window's columns on the screen: at 192 DPI it is wider than the test's screen, and neither a screenshot
  // nor the X server's shape goes past the screen's edge.
  int VisibleWidth() const {
    return std::min<int>(rect_.right, GetSystemMetrics(SM_CXSCREEN)) - std::max<int>(rect_.left, 0);
  }

  // Everything but the browser and the close hot spot (whose look depends on where the pointer rests).
  gfx::Rect ClosedArea() const { return {0, 0, ScaleRect(layout::kLoginCloseHotSpot, FormLogin->dpi()).left, 10000}; }

  // Pixels in `area` (device pixels of the window) that the frame makes opaque and the screen shows otherwise.
  int Mismatches(const gfx::Image& frame, gfx::Rect area, std::string* first = nullptr) const {
    area = gfx::Intersect(area, {0, 0, frame.width, frame.height});
    const gfx::Image shot = test::CaptureScreen(
        {rect_.left + area.left, rect_.top + area.top, rect_.left + area.right, rect_.top + area.bottom});
    const gfx::Rect browser = ScaleRect(layout::kLoginBrowser, FormLogin->dpi());
    int wrong = 0;
    for (int y = area.top; y < area.bottom; ++y)
      for (int x = area.left; x < area.right; ++x) {
        const gfx::Rgb want = gfx::ColorOf(frame.at(x, y));
        if (browser.contains(x, y) || want == kLoginColorKey) continue;
        if (!(gfx::ColorOf(shot.at(x - area.left, y - area.top)) == want)) {
          if (first && wrong == 0) *first = std::to_string(x) + "," + std::to_string(y);
          ++wrong;
        }
      }
    return wrong;
  }

  int dpi_ = 96;
  std::unique_ptr<test::RecordingHttpHost> download_host_;
  std::unique_ptr<Application> app_;
  RECT rect_{};
};

TEST_F(LoginAtDpi, SizePlaceAndBrowserFollowTheOneScale) {
  EXPECT_EQ(FormLogin->dpi(), dpi_);
  const int width = ScaleSize(719, dpi_), height = ScaleSize(418, dpi_);
  EXPECT_EQ(rect_.right - rect_.left, width);
  EXPECT_EQ(rect_.bottom - rect_.top, height);
  const gfx::Rect desktop{GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN),
                          GetSystemMetrics(SM_XVIRTUALSCREEN) + GetSystemMetrics(SM_CXVIRTUALSCREEN),
                          GetSystemMetrics(SM_YVIRTUALSCREEN) + GetSystemMetrics(SM_CYVIRTUALSCREEN)};
  const layout::Point centred = layout::CenterOnDesktop(desktop, width, height);
  EXPECT_EQ(rect_.left, centred.x);
  EXPECT_EQ(rect_.top, centred.y);
  RECT browser;
  GetWindowRect(FormLogin->browser->window(), &browser);
  const gfx::Rect want = ScaleRect(layout::kLoginBrowser, dpi_);
  EXPECT_EQ((gfx::Rect{browser.left - rect_.left, browser.top - rect_.top, browser.right - rect_.left,
                       browser.bottom - rect_.top}),
            want);
  std::printf("dpi %d: window %dx%d at %ld,%ld; browser %d,%d %dx%d; close hot spot %d,%d %dx%d\n", dpi_, width,
              height, rect_.left, rect_.top, want.left, want.top, want.width(), want.height(),
              ScaleRect(layout::kLoginCloseHotSpot, dpi_).left, ScaleRect(layout::kLoginCloseHotSpot, dpi_).top,
              ScaleRect(layout::kLoginCloseHotSpot, dpi_).width(), ScaleRect(layout::kLoginCloseHotSpot, dpi_).height());
}

TEST_F(LoginAtDpi, TheEngineDrawsThePageAtTheDensity) {
  // Asked as the engine asks for every document it loads (Wine's engine, without a renderer, never asks).
  DOCHOSTUIINFO info;
  info.cbSize = sizeof info;
  ASSERT_EQ(FormLogin->browser->ui_handler()->GetHostInfo(&info), S_OK);
  EXPECT_EQ(info.dwFlags, kLoginBrowserHostFlags | (dpi_ == 96 ? 0u : static_cast<DWORD>(DOCHOSTUIFLAG_DPI_AWARE)));
}

TEST_F(LoginAtDpi, ThePicturesPixelsAndTheShapeCutAlongThem) {
  const gfx::Image expected = ExpectedFrame(dpi_, false);
  std::string first;
  EXPECT_EQ(Mismatches(expected, ClosedArea(), &first), 0) << "first at " << first;
  // The shape: every pixel the picture makes opaque inside, every key pixel outside.
  std::vector<bool> inside(static_cast<size_t>(expected.width) * expected.height, false);
  for (const auto& r : test::XShapeOf(FormLogin->handle()))
    for (int y = r.y; y < r.y + r.height; ++y)
      for (int x = r.x; x < r.x + r.width; ++x)
        if (x >= 0 && y >= 0 && x < expected.width && y < expected.height)
          inside[static_cast<size_t>(y) * expected.width + x] = true;
  const gfx::Rect browser = ScaleRect(layout::kLoginBrowser, dpi_);
  int opaque_outside = 0, key_inside = 0, opaque = 0;
  ASSERT_GE(rect_.left, 0);
  const int visible_width = VisibleWidth();
  for (int y = 0; y < expected.height; ++y)
    for (int x = 0; x < visible_width; ++x) {
      if (browser.contains(x, y)) continue;
      const bool visible = !(gfx::ColorOf(expected.at(x, y)) == kLoginColorKey);
      const bool in = inside[static_cast<size_t>(y) * expected.width + x];
      opaque += visible;
      opaque_outside += visible && !in;
      key_inside += !visible && in;
    }
  EXPECT_EQ(opaque_outside, 0);
  EXPECT_EQ(key_inside, 0);
  EXPECT_GT(opaque, expected.width * expected.height / 4);
}

TEST_F(LoginAtDpi, TheCloseHotSpotCoversItsScaledPixelsAndShowsTheHoverLookDrawnForTheDensity) {
  const gfx::Rect spot = ScaleRect(layout::kLoginCloseHotSpot, dpi_);
  // The pointer goes back where it was, for the test programs that run after this one on the same display.
  POINT pointer_was;
  GetCursorPos(&pointer_was);
  struct PointerBack {
    POINT at;
    ~PointerBack() { test::XMoveTo(at.x, at.y); }
  } pointer_back{pointer_was};
  // At 192 DPI the window is wider than the test's screen: it moves left until the hot spot is on the screen.
  const int screen_right = GetSystemMetrics(SM_CXSCREEN);
  if (rect_.left + spot.right + 8 > screen_right) {
    SetWindowPos(FormLogin->handle(), nullptr, screen_right - spot.right - 8, rect_.top, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    GetWindowRect(FormLogin->handle(), &rect_);
  }
  // The pointer reaches the window on its opaque pixels only (the button is round): the points tried are the
  // opaque ones nearest to the hot spot's right edge, inside and just outside it.
  const gfx::Image hover = ExpectedFrame(dpi_, true);
  auto opaque_in_column = [&](int x) -> int {
    for (int y = spot.top; y < spot.bottom; ++y)
      if (!(gfx::ColorOf(hover.at(x, y)) == kLoginColorKey)) return y;
    return -1;
  };
  int inside_x = spot.right - 1, outside_x = spot.right;
  while (inside_x > spot.left && opaque_in_column(inside_x) < 0) --inside_x;
  while (outside_x < spot.right + 8 && opaque_in_column(outside_x) < 0) ++outside_x;
  ASSERT_GE(opaque_in_column(inside_x), 0);
  ASSERT_GE(opaque_in_column(outside_x), 0) << "no opaque pixel right of the hot spot";

  test::XMoveTo(rect_.left + inside_x, rect_.top + opaque_in_column(inside_x));
  std::string first;
  ASSERT_TRUE(test::PumpUntil([&] { return Mismatches(hover, spot) == 0; }, 5000))
      << Mismatches(hover, spot, &first) << " pixels differ, first at " << first;
  EXPECT_EQ(FormLogin->imgClose.picture(), &Skin(SkinId::kCloseHover, 1));
  // Right of the hot spot's last column: the look goes back to normal.
  test::XMoveTo(rect_.left + outside_x, rect_.top + opaque_in_column(outside_x));
  ASSERT_TRUE(test::PumpUntil([&] { return FormLogin->imgClose.picture() == &Skin(SkinId::kCloseNormal, 1); }, 5000))
      << "still hovering at " << outside_x - spot.right << " pixels right of the hot spot";
  test::XMoveTo(rect_.left + inside_x, rect_.top + opaque_in_column(inside_x));
  ASSERT_TRUE(test::PumpUntil([&] { return FormLogin->imgClose.picture() == &Skin(SkinId::kCloseHover, 1); }, 5000));
  std::printf("dpi %d: hover seen at column %d of the hot spot %d..%d, not at %d\n", dpi_, inside_x, spot.left,
              spot.right, outside_x);
}

TEST_F(LoginAtDpi, At192ThePictureIsThe2xArtNotThe1xEnlarged) {
  // Only the 192 DPI run holds this test (the others filter it out), since only there is the 2x art drawn as it is.
  ASSERT_EQ(dpi_, 192);
  const gfx::Image& art = Skin(SkinId::kLoginBackground, 2);
  const gfx::Image enlarged = gfx::Enlarged(Skin(SkinId::kLoginBackground, 1), 2);
  const gfx::Image shot = test::CaptureScreen({rect_.left, rect_.top, rect_.left + VisibleWidth(), rect_.bottom});
  const gfx::Rect browser = ScaleRect(layout::kLoginBrowser, dpi_);
  // Detail points: opaque pixels where the 2x art and the enlarged 1x art differ clearly.
  int samples = 0;
  for (int y = 0; y < art.height && samples < 200; y += 7)
    for (int x = 0; x < shot.width && samples < 200; x += 3) {
      if (browser.contains(x, y) || x >= ScaleRect(layout::kLoginCloseHotSpot, dpi_).left) continue;
      if (gfx::AlphaOf(art.at(x, y)) != 255 || gfx::AlphaOf(enlarged.at(x, y)) != 255) continue;
      const gfx::Rgb fine = gfx::ColorOf(art.at(x, y)), coarse = gfx::ColorOf(enlarged.at(x, y));
      if (std::abs(fine.r - coarse.r) + std::abs(fine.g - coarse.g) + std::abs(fine.b - coarse.b) < 30) continue;
      ASSERT_EQ(gfx::ColorOf(shot.at(x, y)), fine) << "at " << x << "," << y;
      ++samples;
    }
  EXPECT_GE(samples, 50);
}

TEST_F(LoginAtDpi, WmDpiChangedTakesTheSuggestedRectangleAndRedrawsAtTheNewScale) {
  const int next = dpi_ == 144 ? 96 : 144;
  const int width = ScaleSize(719, next), height = ScaleSize(418, next);
  RECT suggested = {rect_.left + 13, rect_.top + 7, rect_.left + 13 + width, rect_.top + 7 + height};
  SendMessageW(FormLogin->handle(), WM_DPICHANGED, MAKEWPARAM(next, next), reinterpret_cast<LPARAM>(&suggested));
  EXPECT_EQ(FormLogin->dpi(), next);
  GetWindowRect(FormLogin->handle(), &rect_);
  EXPECT_EQ(rect_.left, suggested.left);
  EXPECT_EQ(rect_.top, suggested.top);
  EXPECT_EQ(rect_.right, suggested.right);
  EXPECT_EQ(rect_.bottom, suggested.bottom);
  RECT browser;
  GetWindowRect(FormLogin->browser->window(), &browser);
  const gfx::Rect want = ScaleRect(layout::kLoginBrowser, next);
  EXPECT_EQ((gfx::Rect{browser.left - rect_.left, browser.top - rect_.top, browser.right - rect_.left,
                       browser.bottom - rect_.top}),
            want);
  const gfx::Image expected = ExpectedFrame(next, false);
  std::string first;
  ASSERT_TRUE(test::PumpUntil([&] { return Mismatches(expected, ClosedArea()) == 0; }, 10'000))
      << Mismatches(expected, ClosedArea(), &first) << " pixels differ, first at " << first;
}

}  // namespace
}  // namespace tarsel::ui
