// The demo login page on a desktop with large text (GDK_DPI_SCALE, as GNOME's Large Text scales the fonts): its 登录
// button stays where the page puts it, inside the fixed login panel, and the player's click on it hands off.
#include <gtest/gtest.h>

#include <string>

#include "core/layout/login_layout.h"
#include "launcher_on_desktop.h"
#include "support/linux/launcher_test.h"

namespace tarsel::test {
namespace {

// The demo form's 登录 button: its fill, inside a one-pixel border, at 280, 42 of the page, 48 x 56.
constexpr gfx::Rgb kLoginButton{0x2f, 0x6b, 0x3a};
constexpr gfx::Rect kButtonFill{281, 43, 327, 97};

std::string DemoPage(const std::string& name) { return ReadFileBytes(TARSEL_SOURCE_DIR "/demo/site/game/" + name); }

class TextScaleTest : public LauncherOnDesktop, public ::testing::WithParamInterface<const char*> {
 protected:
  void SetUp() override {
    site_.Serve("/game/index.html", SitePage::Html(DemoPage("index.html")));
    site_.Serve("/game/server_list_pc.html", SitePage::Html(DemoPage("server_list_pc.html")));
    StartDesktop([](const std::string& folder) { return StartBareX(folder); });
  }
};

TEST_P(TextScaleTest, TheLoginButtonStaysInsideThePanelAndItsClickHandsOff) {
  const gfx::Rect screen = desktop_->Screen();
  desktop_->MovePointer(screen.right - 1, screen.bottom - 1);
  StartLauncher({{"GDK_DPI_SCALE", GetParam()}});
  const std::optional<gfx::Rect> login = XWindowOfSize(layout::kLoginWidth, layout::kLoginHeight);
  ASSERT_TRUE(login.has_value()) << LauncherLog();
  const gfx::Rect& b = layout::kLoginBrowser;
  const gfx::Rect panel{login->left + b.left, login->top + b.top, login->left + b.right, login->top + b.bottom};
  gfx::Rect button;
  Eventually([&] {
    button = BoundsOf(*desktop_->Capture(), kLoginButton, screen);
    return button == gfx::Rect{panel.left + kButtonFill.left, panel.top + kButtonFill.top,
                               panel.left + kButtonFill.right, panel.top + kButtonFill.bottom};
  });
  SaveScreenshot(*desktop_->Capture(), std::string("text-scale-") + GetParam());
  EXPECT_EQ(button, (gfx::Rect{panel.left + kButtonFill.left, panel.top + kButtonFill.top,
                               panel.left + kButtonFill.right, panel.top + kButtonFill.bottom}))
      << "the button lies at " << button.left - panel.left << ", " << button.top - panel.top << " of the panel, "
      << button.width() << " x " << button.height();

  // The button's middle, in the login window's pixels.
  const layout::Point middle{(button.left + button.right) / 2 - login->left,
                             (button.top + button.bottom) / 2 - login->top};
  const auto where_found = [&] { return std::optional(layout::Point{login->left, login->top}); };
  ASSERT_TRUE(ClickAt(LoginWindow(), middle, where_found)) << "the pointer never came over the login window";
  EXPECT_TRUE(site_.WaitForRequests("/game/server_list_pc.html", 1, std::chrono::seconds(30))) << "no hand-off";
  EXPECT_TRUE(XWindowOfSize(screen.width(), screen.height()).has_value()) << "no game window";
}

INSTANTIATE_TEST_SUITE_P(TextScales, TextScaleTest, ::testing::Values("1.0", "1.25", "1.5"),
                         [](const ::testing::TestParamInfo<const char*>& scale) {
                           std::string name = scale.param;
                           name.replace(name.find('.'), 1, "_");
                           return name;
                         });

}  // namespace
}  // namespace tarsel::test
