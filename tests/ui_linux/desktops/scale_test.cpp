// The built launcher on a display that scales by 2 (GDK_SCALE=2 on a 2560 x 1600 screen): the pictures drawn for
// scale 2 are on the screen, pixel for pixel, not the 1x pictures enlarged; the login window's outline is cut along
// the 2x picture in device pixels; the hot spots answer where the 2x buttons are; the login page has its 345 x 150
// CSS pixels over 690 x 300 device pixels.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/graphics/layers.h"
#include "core/graphics/window_shape.h"
#include "core/layout/game_layout.h"
#include "core/layout/login_layout.h"
#include "launcher_on_desktop.h"
#include "support/linux/launcher_test.h"

namespace tarsel::test {
namespace {

using namespace std::chrono_literals;
using layout::kLoginColorKey;

constexpr int kScale = 2;

gfx::Rect Doubled(const gfx::Rect& r) { return {r.left * kScale, r.top * kScale, r.right * kScale, r.bottom * kScale}; }

// The login window's face as the launcher composes it at scale 2 from the 2x pictures, or from the 1x pictures
// enlarged (what a program without 2x pictures shows), with the close button's picture over the painted one when
// one is given.
gfx::Image LoginFace(const std::string& suffix, const gfx::Image* close_button = nullptr) {
  const gfx::Image background = SkinPicture("login_background" + suffix);
  const int picture_scale = suffix.empty() ? 1 : kScale;
  std::vector<gfx::Layer> layers{{&background, layout::kLoginBackground, false, picture_scale}};
  if (close_button) layers.push_back({close_button, layout::kLoginCloseHotSpot, false, kScale});
  gfx::Image face = gfx::MakeImage(layout::kLoginWidth * kScale, layout::kLoginHeight * kScale, kLoginColorKey);
  gfx::ComposeLayers(face, kLoginColorKey, layers, kScale);
  return face;
}

// The pixels of a shape, as one flag for each pixel of the window.
std::vector<bool> Mask(const std::vector<gfx::Rect>& rects, int width, int height) {
  std::vector<bool> mask(static_cast<size_t>(width) * height);
  for (const gfx::Rect& r : rects)
    for (int y = std::max(0, r.top); y < std::min(height, r.bottom); ++y)
      for (int x = std::max(0, r.left); x < std::min(width, r.right); ++x) mask[static_cast<size_t>(y) * width + x] = true;
  return mask;
}

// How many pixels of `area` (window pixels, outside the login browser) on the screen differ from `face`.
int Differences(const gfx::Image& shot, const gfx::Image& face, const gfx::Rect& area) {
  const gfx::Rect browser = Doubled(layout::kLoginBrowser);
  int wrong = 0;
  for (int y = area.top; y < area.bottom; ++y)
    for (int x = area.left; x < area.right; ++x) {
      const gfx::Rgb want = gfx::ColorOf(face.at(x, y));
      if (want == kLoginColorKey || browser.contains(x, y)) continue;
      wrong += gfx::ColorOf(shot.at(x, y)) != want;
    }
  return wrong;
}

class ScaleTest : public LauncherOnDesktop {
 protected:
  void SetUp() override {
    ServeTheTestsPages();
    StartDesktop([](const std::string& folder) { return StartBareX(folder, 2560, 1600); });
  }
};

TEST_F(ScaleTest, TheTwoTimesPicturesAreDrawnAndTheOutlineAndHotSpotsAreInDevicePixels) {
  const gfx::Rect screen = desktop_->Screen();
  const XDisplay& x = *desktop_->x();
  desktop_->MovePointer(screen.right - 1, screen.bottom - 1);
  StartLauncher({{"GDK_SCALE", "2"}});

  // The window takes 1438 x 836 device pixels, and its outline is the 2x picture's, pixel for pixel.
  const int width = layout::kLoginWidth * kScale, height = layout::kLoginHeight * kScale;
  const std::optional<gfx::Rect> login = XWindowOfSize(width, height);
  ASSERT_TRUE(login.has_value()) << LauncherLog();
  const gfx::Image face = LoginFace("@2x");
  const std::vector<gfx::Rect> outline = gfx::ShapeOutsideKey(face, kLoginColorKey);
  XWindow window = 0;
  for (const XWindow w : x.WindowsOf(launcher_->pid()))
    if (x.Geometry(w) == *login) window = w;
  ASSERT_NE(window, 0u);
  EXPECT_TRUE(Mask(x.Shape(window, ShapeKind::kBounding), width, height) == Mask(outline, width, height))
      << "the bounding shape";
  EXPECT_TRUE(Mask(x.Shape(window, ShapeKind::kInput), width, height) == Mask(outline, width, height))
      << "the input shape";
  // An outline made from the 1x picture would differ along the soft edges.
  EXPECT_FALSE(Mask(gfx::ShapeOutsideKey(LoginFace(""), kLoginColorKey), width, height) == Mask(outline, width, height));

  // The screen shows the 2x picture blended over the key, and the login page over 690 x 300 device pixels.
  const gfx::Rect whole{0, 0, width, height};
  gfx::Image shot;
  const gfx::Rect page = Doubled(layout::kLoginBrowser);
  Eventually([&] {
    shot = x.Capture(*login);
    return Differences(shot, face, whole) == 0 && CountOf(shot, page, kLoginPageColour) == page.width() * page.height();
  });
  SaveScreenshot(shot, "scale-2-login");
  EXPECT_EQ(Differences(shot, face, whole), 0) << "pixels that are not the 2x picture's";
  EXPECT_EQ(CountOf(shot, page, kLoginPageColour), page.width() * page.height()) << "the page in the login area";
  // Not the 1x picture enlarged: a good part of the picture's pixels differ from that (its edges are sharper).
  const gfx::Image enlarged = LoginFace("");
  EXPECT_GT(Differences(shot, enlarged, whole), width * height / 20);

  // The close hot spot in device pixels: the pointer on it shows the 2x hover picture there.
  const gfx::Rect spot = Doubled(layout::kLoginCloseHotSpot);
  desktop_->MovePointer(login->left + spot.left + 24, login->top + spot.top + 24);
  const gfx::Image hover = SkinPicture("close_hover@2x");
  const gfx::Image hovered = LoginFace("@2x", &hover);
  EXPECT_TRUE(Eventually([&] { return Differences(x.Capture(*login), hovered, spot) == 0; })) << "the hover picture";

  // The page moves on: the game window over the whole screen, its title bar the 2x pictures, the page under it.
  site_.Serve("/game/go", SitePage::Html("go"));
  ASSERT_TRUE(site_.WaitForRequests("/game/painted", 1, 30s)) << LauncherLog();
  const gfx::Image title_left = SkinPicture("title_left@2x"), title_right = SkinPicture("title_right@2x");
  const layout::GameLayout game = layout::LayoutGameWindow(screen.width() / kScale, screen.height() / kScale);
  const gfx::Rect browser = Doubled(game.browser);
  const auto title_drawn = [&] {
    shot = x.Capture(screen);
    const gfx::Rect below_title{browser.left, Doubled(game.title).bottom, browser.right, browser.bottom};
    if (CountOf(shot, below_title, kGamePageColour) != below_title.width() * below_title.height()) return false;
    for (int py = 0; py < title_left.height; ++py) {
      for (int px = 0; px < title_left.width; ++px)
        if (gfx::ColorOf(shot.at(px, py)) != gfx::ColorOf(title_left.at(px, py))) return false;
      for (int px = 0; px < title_right.width; ++px)
        if (gfx::ColorOf(shot.at(screen.right - title_right.width + px, py)) != gfx::ColorOf(title_right.at(px, py)))
          return false;
    }
    return true;
  };
  EXPECT_TRUE(Eventually(title_drawn)) << "the title bar's ends are not the 2x pictures, or no page under them";
  SaveScreenshot(shot, "scale-2-game");

  // Its close hot spot, 23 x 26 window pixels at the right end: 46 x 52 device pixels.
  const gfx::Rect close = Doubled(game.close);
  ASSERT_TRUE(ClickAt(WindowOfSize(screen.width(), screen.height()), {close.left + 4, close.bottom - 4},
                      [] { return std::optional(layout::Point{0, 0}); }))
      << "the pointer never came over the game window";
  // Without a window manager nothing gives the question the keyboard: the test does, as one would.
  EXPECT_TRUE(Eventually([&] {
    for (const XWindow w : x.WindowsOf(launcher_->pid()))
      if (x.TextProperty(w, "_NET_WM_NAME") == "关闭窗口") {
        x.Focus(w);
        return true;
      }
    return false;
  })) << "no close question";
  ASSERT_TRUE(PressKeyIn(WindowTitled("关闭窗口"), "Return")) << "the close question never held the keyboard";
  EXPECT_EQ(launcher_->WaitForExit(30s), 0);
}

}  // namespace
}  // namespace tarsel::test
