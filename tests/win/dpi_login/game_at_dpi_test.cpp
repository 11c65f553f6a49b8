// The game window on a display of another density, in the same per-density runs as the login window: its title
// bar's and foot strip's pixels at three widths, its hot spots and its menu point, compared with what the one
// scale factor says they must be; a WM_DPICHANGED sent to it takes the suggested rectangle, covers the work area
// again and redraws at the new scale. The boxes scale themselves (the process is aware) and stay owned and centred.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "core/display/dpi_scale.h"
#include "core/layout/game_layout.h"
#include "core/text/texts.h"
#include "platform_win/dpi_awareness.h"
#include "platform_win/text.h"
#include "platform_win/window_dpi.h"
#include "services/message_boxes.h"
#include "support/win/dialog_answerer.h"
#include "support/win/screen.h"
#include "support/win/x11_tools.h"
#include "ui/form_win/application.h"
#include "ui/game_window_win.h"
#include "ui/skins.h"

namespace tarsel::ui {
namespace {

int TestDpi() {
  const char* dpi = std::getenv("TARSEL_TEST_DPI");
  return dpi ? std::atoi(dpi) : 96;
}

// value * dpi / 96, halves up: the rule written out, not taken from the code under test.
int Scaled(int value, int dpi) { return (2 * value * dpi + 96) / 192; }

gfx::Rect WindowRect(HWND window) {
  RECT r = {};
  GetWindowRect(window, &r);
  return {r.left, r.top, r.right, r.bottom};
}

gfx::Rect WorkArea() {
  RECT r = {};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &r, 0);
  return {r.left, r.top, r.right, r.bottom};
}

// The work area moved as the taskbar moves it; the game window hears of it as every top-level window does.
void SetWorkArea(HWND game, const gfx::Rect& area) {
  RECT r = {area.left, area.top, area.right, area.bottom};
  SystemParametersInfoW(SPI_SETWORKAREA, 0, &r, 0);
  SendMessageW(game, WM_SETTINGCHANGE, SPI_SETWORKAREA, 0);
}

// The title bar the window must show at `dpi`, `width` device pixels wide: the ends drawn for the density from
// their 2x art, the middle made for the density and stretched along its alike columns.
gfx::Image ExpectedTitleBar(int width, int dpi) {
  const int height = Scaled(26, dpi);
  gfx::Image bar = gfx::MakeImage(width, height, {0, 0, 0});
  const gfx::Image left = display::PictureAtDpi(Skin(SkinId::kTitleLeft, 1), Skin(SkinId::kTitleLeft, 2), 0, 0, dpi);
  const gfx::Image right = display::PictureAtDpi(Skin(SkinId::kTitleRight, 1), Skin(SkinId::kTitleRight, 2), 0, 0, dpi);
  const gfx::Image middle = dpi == 96
                                ? Skin(SkinId::kTitleMiddle, 1)
                                : display::ResampleByArea(Skin(SkinId::kTitleMiddle, 2), Scaled(213, dpi), height);
  EXPECT_EQ(left.width, Scaled(317, dpi));
  EXPECT_EQ(right.width, Scaled(181, dpi));
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const int right_from = width - Scaled(181, dpi);
      // In a window narrower than its two ends, the right end lies over the left one.
      bar.at(x, y) = x >= right_from        ? right.at(x - right_from, y)
                     : x < Scaled(317, dpi) ? left.at(x, y)
                                            : middle.at(0, y);
    }
  return bar;
}

// The places the game window is given, in order (WM_WINDOWPOSCHANGED as it is sent to it).
struct PlacesWatch {
  static LRESULT CALLBACK Proc(int code, WPARAM wparam, LPARAM lparam) {
    const auto* msg = reinterpret_cast<const CWPSTRUCT*>(lparam);
    if (code == HC_ACTION && msg->message == WM_WINDOWPOSCHANGED && FormMain && msg->hwnd == FormMain->handle()) {
      const auto* pos = reinterpret_cast<const WINDOWPOS*>(msg->lParam);
      places->push_back({pos->x, pos->y, pos->x + pos->cx, pos->y + pos->cy});
    }
    return CallNextHookEx(nullptr, code, wparam, lparam);
  }
  static inline std::vector<RECT>* places = nullptr;
};

// A box as it stood on the screen: its owner and its place, read from a thread of its own before its button is
// pressed (the box's modal loop holds the test's thread meanwhile).
struct BoxSeen {
  bool seen = false;
  HWND owner = nullptr;
  gfx::Rect place;
};

class BoxWatcher {
 public:
  BoxWatcher(std::wstring caption, int button)
      : thread_([this, caption = std::move(caption), button] {
          for (int i = 0; i < 1000 && !stop_; ++i) {
            const std::vector<HWND> boxes = test::FindDialogs(caption);
            if (!boxes.empty()) {
              seen_.owner = GetWindow(boxes.front(), GW_OWNER);
              seen_.place = WindowRect(boxes.front());
              seen_.seen = true;
              test::PressDialogButton(boxes.front(), button);
              return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
          }
        }) {}
  ~BoxWatcher() {
    stop_ = true;
    thread_.join();
  }
  // Once the box has returned.
  BoxSeen Seen() {
    stop_ = true;
    thread_.join();
    thread_ = std::thread([] {});
    return seen_;
  }

 private:
  std::atomic<bool> stop_{false};
  BoxSeen seen_;
  std::thread thread_;
};

class GameAtDpi : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { DeclareDpiAwareness(); }
  void SetUp() override {
    dpi_ = TestDpi();
    ASSERT_EQ(SystemDpi(), dpi_) << "the prefix's LogPixels did not reach this process";
    original_work_area_ = WorkArea();
    GetCursorPos(&pointer_was_);
    app_ = std::make_unique<Application>();
    app_->SetTitle(Widen(kApplicationTitle));
    app_->CreateForm(FormMain);
    FormMain->Show();
  }
  void TearDown() override {
    // The pointer and the work area go back as they were, for the test programs that run after this one.
    test::XMoveTo(pointer_was_.x, pointer_was_.y);
    if (FormMain) {
      SetWorkArea(FormMain->handle(), original_work_area_);
      FormMain->Hide();
    }
    app_.reset();
  }

  // Pixels of the title bar on the screen that differ from the expected one at the window's density.
  int TitleBarPixelsWrong(std::string* first = nullptr) const {
    const gfx::Rect window = WindowRect(FormMain->handle());
    const int dpi = FormMain->dpi();
    const gfx::Image want = ExpectedTitleBar(window.width(), dpi);
    const gfx::Image shot = test::CaptureScreen({window.left, window.top, window.right, window.top + Scaled(26, dpi)});
    int wrong = 0;
    for (int y = 0; y < want.height; ++y)
      for (int x = 0; x < want.width; ++x)
        if (!(gfx::ColorOf(shot.at(x, y)) == gfx::ColorOf(want.at(x, y)))) {
          if (first && wrong == 0) *first = std::to_string(x) + "," + std::to_string(y);
          ++wrong;
        }
    return wrong;
  }

  // The window at its density, read back: it covers the work area, its hot spots and its menu point lie
  // where the scaled geometry puts them (anchored to the right edge), the browser below the title bar, and
  // the screen shows the title bar drawn for the density.
  void ExpectLaidOutAt(int dpi) {
    ASSERT_EQ(FormMain->dpi(), dpi);
    const gfx::Rect window = WindowRect(FormMain->handle());
    ASSERT_EQ(window, WorkArea());
    const int w = window.width(), h = window.height();
    EXPECT_EQ(WindowRect(FormMain->pnlTitle.handle()),
              (gfx::Rect{window.left, window.top, window.right, window.top + Scaled(26, dpi)}));
    EXPECT_EQ(FormMain->imgSetting.bounds(),
              (gfx::Rect{w - Scaled(160, dpi), 0, w - Scaled(117, dpi), Scaled(18, dpi)}));
    EXPECT_EQ(FormMain->imgMin.bounds(), (gfx::Rect{w - Scaled(73, dpi), 0, w - Scaled(49, dpi), Scaled(26, dpi)}));
    EXPECT_EQ(FormMain->imgMax.bounds(), (gfx::Rect{w - Scaled(46, dpi), 0, w - Scaled(22, dpi), Scaled(26, dpi)}));
    EXPECT_EQ(FormMain->imgClose.bounds(), (gfx::Rect{w - Scaled(23, dpi), 0, w, Scaled(26, dpi)}));
    const POINT menu = FormMain->SettingsMenuPoint();
    EXPECT_EQ(menu.x, window.left + w - Scaled(160, dpi));
    EXPECT_EQ(menu.y, window.top + Scaled(25, dpi));
    ASSERT_NE(FormMain->browser, nullptr);
    EXPECT_EQ(WindowRect(FormMain->browser->window()),
              (gfx::Rect{window.left, window.top + Scaled(25, dpi), window.right, window.top + h - Scaled(4, dpi)}));
    std::string first;
    ASSERT_TRUE(test::PumpUntil([&] { return TitleBarPixelsWrong() == 0; }, 10'000))
        << TitleBarPixelsWrong(&first) << " title bar pixels differ, first at " << first;
    // Under the browser, the foot strip's top rows drawn for the density (its columns are alike).
    const gfx::Image foot = dpi == 96
                                ? Skin(SkinId::kFoot, 1)
                                : display::ResampleByArea(Skin(SkinId::kFoot, 2), Scaled(712, dpi), Scaled(11, dpi));
    const int rows = Scaled(4, dpi);
    auto foot_wrong = [&] {
      const gfx::Image shot = test::CaptureScreen({window.left, window.bottom - rows, window.right, window.bottom});
      int wrong = 0;
      for (int y = 0; y < rows; ++y)
        for (int x = 0; x < w; ++x)
          if (!(gfx::ColorOf(shot.at(x, y)) == gfx::ColorOf(foot.at(0, y)))) ++wrong;
      return wrong;
    };
    EXPECT_TRUE(test::PumpUntil([&] { return foot_wrong() == 0; }, 10'000)) << foot_wrong() << " foot pixels differ";
  }

  int dpi_ = 96;
  gfx::Rect original_work_area_;
  POINT pointer_was_{};
  std::unique_ptr<Application> app_;
};

TEST_F(GameAtDpi, TitleBarHotSpotsAndMenuPointFollowTheScaleAtThreeWidths) {
  const gfx::Rect full = original_work_area_;
  const HCURSOR hand = LoadCursorW(nullptr, IDC_HAND);
  const HCURSOR arrow = LoadCursorW(nullptr, IDC_ARROW);
  for (const int narrower : {0, 211, 385}) {
    SCOPED_TRACE(testing::Message() << narrower << " pixels narrower than the screen's work area");
    SetWorkArea(FormMain->handle(), {full.left, full.top, full.right - narrower, full.bottom});
    ExpectLaidOutAt(dpi_);
    // The hand over each hot spot, from the real pointer: the mouse finds them on their scaled pixels.
    const gfx::Rect window = WindowRect(FormMain->handle());
    for (const PictureControl* hot :
         {&FormMain->imgSetting, &FormMain->imgMin, &FormMain->imgMax, &FormMain->imgClose}) {
      const gfx::Rect b = hot->bounds();
      test::XMoveTo(window.left + (b.left + b.right) / 2, window.top + (b.top + b.bottom) / 2);
      EXPECT_EQ(GetCursor(), hand) << "hot spot at " << b.left;
    }
    // Just left of the settings hot spot and just under it: the title bar, no hot spot.
    const gfx::Rect setting = FormMain->imgSetting.bounds();
    test::XMoveTo(window.left + setting.left - 1, window.top + setting.top + 2);
    EXPECT_EQ(GetCursor(), arrow);
    test::XMoveTo(window.left + setting.left + 2, window.top + setting.bottom + 1);
    EXPECT_EQ(GetCursor(), arrow);
  }
}

TEST_F(GameAtDpi, WmDpiChangedTakesTheSuggestedRectangleCoversTheWorkAreaAndRedrawsAtTheNewScale) {
  const int next = dpi_ == 144 ? 96 : 144;
  const gfx::Rect window = WindowRect(FormMain->handle());
  RECT suggested = {window.left + 13, window.top + 7, window.left + 13 + window.width() * next / dpi_,
                    window.top + 7 + window.height() * next / dpi_};
  // What the window does with the suggested rectangle, before it covers the work area again.
  std::vector<RECT> places;
  PlacesWatch::places = &places;
  HHOOK hook = SetWindowsHookExW(WH_CALLWNDPROC, &PlacesWatch::Proc, nullptr, GetCurrentThreadId());
  ASSERT_NE(hook, nullptr);
  SendMessageW(FormMain->handle(), WM_DPICHANGED, MAKEWPARAM(next, next), reinterpret_cast<LPARAM>(&suggested));
  UnhookWindowsHookEx(hook);
  ASSERT_FALSE(places.empty());
  EXPECT_TRUE(EqualRect(&places.front(), &suggested))
      << "first place " << places.front().left << "," << places.front().top;
  ExpectLaidOutAt(next);
}

TEST_F(GameAtDpi, BoxesScaleThemselvesAndStayOwnedAndCentred) {
  // The close question: owned by the game window, over it (the window covers the work area).
  {
    BoxWatcher question(Widen(kCloseQuestionCaption), IDCANCEL);
    FormMain->imgClose.on_click();
    const BoxSeen box = question.Seen();
    ASSERT_TRUE(box.seen) << "the close question never showed";
    EXPECT_EQ(box.owner, FormMain->handle());
    const gfx::Rect window = WindowRect(FormMain->handle());
    EXPECT_TRUE(box.place.left >= window.left && box.place.right <= window.right && box.place.top >= window.top &&
                box.place.bottom <= window.bottom);
  }
  // The information box: centred on the screen.
  {
    BoxWatcher information(Widen(kApplicationTitle), IDOK);
    ShowInformation(kCacheCleared);
    const BoxSeen box = information.Seen();
    ASSERT_TRUE(box.seen) << "the information box never showed";
    const int screen_w = GetSystemMetrics(SM_CXSCREEN), screen_h = GetSystemMetrics(SM_CYSCREEN);
    EXPECT_NEAR(box.place.left + box.place.right, screen_w, 2) << box.place.left << "-" << box.place.right;
    EXPECT_NEAR(box.place.top + box.place.bottom, screen_h, 2) << box.place.top << "-" << box.place.bottom;
  }
}

}  // namespace
}  // namespace tarsel::ui
