// The login window on a real X server: where and how it opens, its shape cut out along the picture, the pixels it
// shows, the close hot spot's looks, moving it by its picture and closing it.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <utility>

#include "core/graphics/png_decoder.h"
#include "core/layout/login_layout.h"
#include "support/linux/event_pump.h"
#include "support/linux/launcher_test.h"
#include "support/linux/test_desktop.h"
#include "support/temp_dir.h"
#include "ui/skins.h"

namespace tarsel::test {
namespace {

using layout::kLoginColorKey;

constexpr gfx::Rect kPicture{0, 0, layout::kLoginWidth, layout::kLoginHeight};
// A point of the window on the figure's opaque body, and one in the picture's see-through right margin.
constexpr layout::Point kOnTheFigure{150, 300};
constexpr layout::Point kInTheCutOut{700, 100};

gfx::Image DecodeFile(const std::string& path) {
  const std::string bytes = ReadFileBytes(path);
  return gfx::DecodePng(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

// The committed background picture, read from the source tree, not from the program.
const gfx::Image& Background() {
  static const gfx::Image picture = DecodeFile(TARSEL_SOURCE_DIR "/assets/skins/login_background.png");
  return picture;
}

// The window's pixels as the picture blended over the colour key would give them, with the close button's
// picture (if any) blended over that at the hot spot.
gfx::Rgb ExpectedPixel(int x, int y, const gfx::Image* close_picture) {
  gfx::Rgb c = gfx::BlendOver(Background().at(x, y), kLoginColorKey);
  const gfx::Rect& spot = layout::kLoginCloseHotSpot;
  if (close_picture && spot.contains(x, y)) c = gfx::BlendOver(close_picture->at(x - spot.left, y - spot.top), c);
  return c;
}

// Pixels of the window (window coordinates) that belong to its shape: every one not exactly the key.
std::set<std::pair<int, int>> ExpectedShape() {
  std::set<std::pair<int, int>> shape;
  for (int y = 0; y < kPicture.height(); ++y)
    for (int x = 0; x < kPicture.width(); ++x)
      if (ExpectedPixel(x, y, nullptr) != kLoginColorKey) shape.insert({x, y});
  return shape;
}

std::set<std::pair<int, int>> PixelsOf(const std::vector<gfx::Rect>& rects) {
  std::set<std::pair<int, int>> pixels;
  for (const gfx::Rect& r : rects)
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) pixels.insert({x, y});
  return pixels;
}

// The first pixels of the picture that are partly transparent and so show a mix of the picture and the key.
std::vector<std::pair<int, int>> SoftEdgePixels(size_t count) {
  std::vector<std::pair<int, int>> found;
  for (int y = 0; y < kPicture.height() && found.size() < count; y += 3)
    for (int x = 0; x < kPicture.width() && found.size() < count; ++x) {
      const uint8_t alpha = gfx::AlphaOf(Background().at(x, y));
      if (alpha > 0 && alpha < 255 && !layout::kLoginBrowser.contains(x, y)) found.push_back({x, y});
    }
  return found;
}

// The pixels of `area` (window coordinates) on the screen equal `expected` there, except where the window is cut
// out (expected is the key); the first few that differ are named.
::testing::AssertionResult ScreenShows(const gfx::Rect& window, const gfx::Rect& area,
                                       const std::function<gfx::Rgb(int, int)>& expected) {
  const gfx::Image shot = TestDisplay().Capture(
      {window.left + area.left, window.top + area.top, window.left + area.right, window.top + area.bottom});
  int wrong = 0;
  std::string named;
  for (int y = area.top; y < area.bottom; ++y)
    for (int x = area.left; x < area.right; ++x) {
      const gfx::Rgb seen = gfx::ColorOf(shot.at(x - area.left, y - area.top));
      const gfx::Rgb want = expected(x, y);
      if (seen == want || want == kLoginColorKey) continue;
      if (++wrong <= 3) {
        named += " (" + std::to_string(x) + ", " + std::to_string(y) + "): " + std::to_string(seen.r) + "," +
                 std::to_string(seen.g) + "," + std::to_string(seen.b) + " not " + std::to_string(want.r) + "," +
                 std::to_string(want.g) + "," + std::to_string(want.b);
      }
    }
  if (wrong == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << wrong << " pixels differ:" << named;
}

::testing::AssertionResult ScreenShowsSoon(const ui::Form& form, const gfx::Rect& area,
                                           const std::function<gfx::Rgb(int, int)>& expected) {
  ::testing::AssertionResult last = ::testing::AssertionFailure();
  PumpUntil([&] { return static_cast<bool>(last = ScreenShows(ScreenRectOf(form), area, expected)); });
  return last;
}

// Whether some client holds the pointer: a button held down, or a grab such as a window move's.
bool PointerHeld() {
  if (!TestDisplay().TryGrabPointer()) return true;
  TestDisplay().UngrabPointer();
  return false;
}

class LoginWindowTest : public LauncherTest {};

TEST_F(LoginWindowTest, OpensUndecoratedAndCentredWithItsOwnTaskbarEntryTitleAndIcon) {
  StartAndWaitForShownLoginPage();
  const XDisplay& x = TestDisplay();
  const XWindow window = XWindowOf(login());
  const gfx::Rect screen = ScreenArea();
  // Centred on the primary monitor (the only one here); the halves are 359 and 209.
  const int left = std::max(0, screen.width() / 2 - 359), top = std::max(0, screen.height() / 2 - 209);
  EXPECT_EQ(x.Geometry(window), (gfx::Rect{left, top, left + 719, top + 418}));
  EXPECT_FALSE(gtk_window_get_decorated(login().window()));
  EXPECT_FALSE(gtk_window_get_resizable(login().window()));
  EXPECT_EQ(x.TextProperty(window, "_NET_WM_NAME"), "Tarsel登录器");
  // Its own entry: a normal window, owned by none, not kept out of the taskbar.
  EXPECT_EQ(x.NumberProperty(window, "_NET_WM_WINDOW_TYPE", "ATOM"),
            std::vector<long>{static_cast<long>(x.AtomOf("_NET_WM_WINDOW_TYPE_NORMAL"))});
  EXPECT_TRUE(x.NumberProperty(window, "WM_TRANSIENT_FOR", "WINDOW").empty());
  for (const long state : x.NumberProperty(window, "_NET_WM_STATE", "ATOM"))
    EXPECT_NE(state, static_cast<long>(x.AtomOf("_NET_WM_STATE_SKIP_TASKBAR")));

  // The icon: the 32 x 32 picture of the Windows icon file, straight ARGB as the window manager reads it.
  const std::vector<long> icon = x.NumberProperty(window, "_NET_WM_ICON");
  ASSERT_GE(icon.size(), 2u + 32 * 32);
  ASSERT_EQ(icon[0], 32);
  ASSERT_EQ(icon[1], 32);
  const std::string ico = ReadFileBytes(TARSEL_SOURCE_DIR "/assets/mainicon.ico");
  int opaque = 0;
  for (int py = 0; py < 32; ++py)
    for (int px = 0; px < 32; ++px) {
      const size_t at = 6 + 16 + 40 + (static_cast<size_t>(31 - py) * 32 + px) * 4;
      const auto byte = [&](size_t i) { return static_cast<unsigned long>(static_cast<uint8_t>(ico[at + i])); };
      const unsigned long argb = static_cast<unsigned long>(icon[2 + py * 32 + px]) & 0xFFFFFFFFul;
      if (byte(3) != 255) continue;  // partly transparent pixels pass through premultiplication and back
      ++opaque;
      EXPECT_EQ(argb, (0xFF000000ul | byte(2) << 16 | byte(1) << 8 | byte(0))) << px << ", " << py;
    }
  EXPECT_GT(opaque, 300);
}

TEST_F(LoginWindowTest, ShapeIsExactlyThePicturesPixelsThatAreNotTheColourKey) {
  StartAndWaitForShownLoginPage();
  const XWindow window = XWindowOf(login());
  const std::set<std::pair<int, int>> expected = ExpectedShape();
  // About half the picture is see-through; the panel under the browser belongs to the window.
  EXPECT_GT(expected.size(), 719u * 418 * 4 / 10);
  EXPECT_LT(expected.size(), 719u * 418 * 6 / 10);
  EXPECT_TRUE(PixelsOf(TestDisplay().Shape(window, ShapeKind::kBounding)) == expected) << "bounding shape";
  EXPECT_TRUE(PixelsOf(TestDisplay().Shape(window, ShapeKind::kInput)) == expected) << "input shape";
}

TEST_F(LoginWindowTest, ShowsThePictureBlendedOverTheColourKey) {
  StartAndWaitForShownLoginPage();
  const gfx::Rect window = ScreenRectOf(login());
  // Every pixel of the shape outside the browser and the close hot spot, soft edges included.
  const std::set<std::pair<int, int>> shape = ExpectedShape();
  const gfx::Image shot = TestDisplay().Capture(window);
  SaveScreenshot(shot, "login-window");
  int compared = 0, wrong = 0;
  for (const auto& [px, py] : shape) {
    if (layout::kLoginBrowser.contains(px, py) || layout::kLoginCloseHotSpot.contains(px, py)) continue;
    ++compared;
    if (gfx::ColorOf(shot.at(px, py)) != ExpectedPixel(px, py, nullptr) && ++wrong <= 3)
      ADD_FAILURE() << "pixel " << px << ", " << py;
  }
  EXPECT_EQ(wrong, 0) << "of " << compared;
  // The soft edges show the grey fringe of the key, as on Windows.
  const auto soft = SoftEdgePixels(20);
  ASSERT_EQ(soft.size(), 20u);
  for (const auto& [px, py] : soft) {
    const gfx::Rgb seen = gfx::ColorOf(shot.at(px, py));
    if (ExpectedPixel(px, py, nullptr) == kLoginColorKey) continue;
    EXPECT_EQ(seen, gfx::BlendOver(Background().at(px, py), kLoginColorKey)) << px << ", " << py;
  }
}

TEST_F(LoginWindowTest, UnderACompositingManagerTheKeyIsDrawnTransparentAndOnlyInputIsCutUntilTheManagerGoes) {
  auto manager = std::make_unique<CompositingManagerSelection>(TestDisplay());
  ASSERT_TRUE(PumpUntil([] { return gdk_screen_is_composited(gdk_screen_get_default()); }));
  StartAndWaitForShownLoginPage();
  const XWindow window = XWindowOf(login());
  const std::set<std::pair<int, int>> expected = ExpectedShape();
  // A window with alpha, whole (the compositor blends it), whose input is only the picture's pixels.
  EXPECT_EQ(TestDisplay().Depth(window), 32);
  EXPECT_EQ(TestDisplay().Shape(window, ShapeKind::kBounding), (std::vector<gfx::Rect>{kPicture}));
  EXPECT_TRUE(PixelsOf(TestDisplay().Shape(window, ShapeKind::kInput)) == expected) << "input shape";
  // It tells the compositor of no opaque part where it is see-through.
  const std::vector<long> opaque = TestDisplay().NumberProperty(window, "_NET_WM_OPAQUE_REGION");
  ASSERT_EQ(opaque.size() % 4, 0u);
  for (size_t i = 0; i + 3 < opaque.size(); i += 4)
    for (long y = opaque[i + 1]; y < opaque[i + 1] + opaque[i + 3]; ++y)
      for (long x = opaque[i]; x < opaque[i] + opaque[i + 2]; ++x)
        ASSERT_TRUE(expected.count({static_cast<int>(x), static_cast<int>(y)})) << "opaque at " << x << ", " << y;
  // What it draws: the picture blended over the key as before, and nothing at all (alpha 0) where the key is. The
  // server shows a window with alpha by its colour alone when nothing composites: black there.
  const auto drawn = [&](int x, int y) {
    const gfx::Rgb want = ExpectedPixel(x, y, nullptr);
    return want == kLoginColorKey ? gfx::Rgb{0, 0, 0} : want;
  };
  const auto shows_everywhere = [&](const std::function<gfx::Rgb(int, int)>& want) {
    ::testing::AssertionResult last = ::testing::AssertionFailure();
    // Everything but the browser.
    for (const gfx::Rect& band : {gfx::Rect{0, 0, 719, 212}, gfx::Rect{0, 212, 298, 418}, gfx::Rect{643, 212, 719, 418},
                                  gfx::Rect{298, 362, 643, 418}}) {
      if (!(last = ScreenShowsSoon(login(), band, want))) return last;
    }
    return last;
  };
  EXPECT_TRUE(shows_everywhere(drawn));
  SaveScreenshot(TestDisplay().Capture(ScreenRectOf(login())), "login-window-composited");

  // The manager goes: the window, which cannot change its kind, takes the X shape instead.
  manager.reset();
  EXPECT_TRUE(PumpUntil([&] { return PixelsOf(TestDisplay().Shape(window, ShapeKind::kBounding)) == expected; }))
      << "bounding shape";
  EXPECT_TRUE(PixelsOf(TestDisplay().Shape(window, ShapeKind::kInput)) == expected) << "input shape";
  EXPECT_TRUE(shows_everywhere([](int x, int y) { return ExpectedPixel(x, y, nullptr); }));
}

TEST_F(LoginWindowTest, AClickInACutOutReachesTheWindowBelow) {
  // A window of another kind lies under the whole login window.
  const gfx::Rect screen = ScreenArea();
  GtkWidget* below = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_decorated(GTK_WINDOW(below), FALSE);
  gtk_window_move(GTK_WINDOW(below), 0, 0);
  gtk_window_resize(GTK_WINDOW(below), screen.width(), screen.height());
  gtk_widget_add_events(below, GDK_BUTTON_PRESS_MASK);
  int below_presses = 0;
  g_signal_connect(below, "button-press-event", G_CALLBACK(+[](GtkWidget*, GdkEvent*, gpointer count) {
                     ++*static_cast<int*>(count);
                     return TRUE;
                   }),
                   &below_presses);
  gtk_widget_show_all(below);
  ASSERT_TRUE(PumpUntil([&] { return gtk_widget_get_mapped(below); }));
  StartAndWaitForShownLoginPage();
  const gfx::Rect window = ScreenRectOf(login());

  TestDisplay().Click(window.left + kInTheCutOut.x, window.top + kInTheCutOut.y);
  EXPECT_TRUE(PumpUntil([&] { return below_presses == 1; }));
  EXPECT_EQ(ScreenRectOf(login()), window);
  // A pixel of the picture belongs to the login window: a press there moves it (it follows the pointer) and
  // reaches nothing below. The next press in the cut-out comes after it, so once that one is counted the one
  // before would have been too.
  const int x = window.left + kOnTheFigure.x, y = window.top + kOnTheFigure.y;
  TestDisplay().MovePointer(x, y);
  TestDisplay().PressButton(1);
  TestDisplay().MovePointer(x + 2, y);
  EXPECT_TRUE(PumpUntil([&] { return ScreenRectOf(login()).left == window.left + 2; }));
  TestDisplay().ReleaseButton(1);
  EXPECT_TRUE(PumpUntil([] { return !PointerHeld(); })) << "the move has ended";
  TestDisplay().Click(window.left + 2 + kInTheCutOut.x, window.top + kInTheCutOut.y);
  EXPECT_TRUE(PumpUntil([&] { return below_presses >= 2; }));
  EXPECT_EQ(below_presses, 2);
  gtk_widget_destroy(below);
}

TEST_F(LoginWindowTest, CloseHotSpotShowsTheHoverPictureOnEnterAndTheNormalOneOnLeave) {
  StartAndWaitForShownLoginPage();
  const gfx::Rect window = ScreenRectOf(login());
  const gfx::Rect& spot = layout::kLoginCloseHotSpot;
  const gfx::Image hover = DecodeFile(TARSEL_SOURCE_DIR "/assets/skins/close_hover.png");
  const gfx::Image normal = DecodeFile(TARSEL_SOURCE_DIR "/assets/skins/close_normal.png");
  // Before any hover the button painted into the background shows.
  EXPECT_TRUE(ScreenShowsSoon(login(), spot, [](int x, int y) { return ExpectedPixel(x, y, nullptr); }));

  TestDisplay().MovePointer(window.left + spot.left + 12, window.top + spot.top + 12);
  EXPECT_TRUE(ScreenShowsSoon(login(), spot, [&](int x, int y) { return ExpectedPixel(x, y, &hover); }));
  GdkWindow* face = gtk_widget_get_window(login().face().widget());
  EXPECT_NE(gdk_window_get_cursor(face), nullptr) << "the hand cursor over the hot spot";

  TestDisplay().MovePointer(window.left + kOnTheFigure.x, window.top + kOnTheFigure.y);
  // From then on the normal picture lies over the painted button, one pixel right of it and one above it.
  EXPECT_TRUE(ScreenShowsSoon(login(), spot, [&](int x, int y) { return ExpectedPixel(x, y, &normal); }));
  EXPECT_EQ(gdk_window_get_cursor(face), nullptr);
  EXPECT_FALSE(QuitRequested());
}

TEST_F(LoginWindowTest, APressOfAnyButtonOnThePictureMovesTheWindow) {
  StartAndWaitForShownLoginPage();
  ASSERT_EQ(gfx::AlphaOf(Background().at(kOnTheFigure.x, kOnTheFigure.y)), 255);
  struct Case {
    unsigned button;
    int dx, dy;
  };
  for (const Case& c : {Case{1, 60, 40}, Case{3, -25, 30}, Case{2, 10, -20}}) {
    SCOPED_TRACE("button " + std::to_string(c.button));
    const gfx::Rect before = ScreenRectOf(login());
    const int x = before.left + kOnTheFigure.x, y = before.top + kOnTheFigure.y;
    const auto shifted = [&](int dx, int dy) {
      return gfx::Rect{before.left + dx, before.top + dy, before.right + dx, before.bottom + dy};
    };
    TestDisplay().MovePointer(x, y);
    TestDisplay().PressButton(c.button);
    // Half way, the window follows the pointer: the move is under way.
    TestDisplay().MovePointer(x + c.dx / 2, y + c.dy / 2);
    EXPECT_TRUE(PumpUntil([&] { return ScreenRectOf(login()) == shifted(c.dx / 2, c.dy / 2); }));
    TestDisplay().MovePointer(x + c.dx, y + c.dy);
    TestDisplay().ReleaseButton(c.button);
    EXPECT_TRUE(PumpUntil([&] { return ScreenRectOf(login()) == shifted(c.dx, c.dy) && !PointerHeld(); }))
        << "at " << ScreenRectOf(login()).left << ", " << ScreenRectOf(login()).top;
  }
  EXPECT_FALSE(QuitRequested());
}

TEST_F(LoginWindowTest, TheCloseHotSpotQuitsWithoutAQuestion) {
  StartAndWaitForShownLoginPage();
  const gfx::Rect window = ScreenRectOf(login());
  const gfx::Rect& spot = layout::kLoginCloseHotSpot;
  TestDisplay().Click(window.left + spot.left + 12, window.top + spot.top + 12);
  EXPECT_TRUE(PumpUntil([&] { return QuitRequested(); }));
}

}  // namespace
}  // namespace tarsel::test
