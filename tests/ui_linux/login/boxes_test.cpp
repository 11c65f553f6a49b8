// The information box and the error box as GTK shows them, and the start-up work's network failure.
#include <gtk/gtk.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "core/layout/login_layout.h"
#include "services/exception_report.h"
#include "services/message_boxes.h"
#include "support/linux/dialog_answerer.h"
#include "support/linux/event_pump.h"
#include "support/linux/launcher_test.h"
#include "support/linux/test_desktop.h"

namespace tarsel::test {
namespace {

// Checks the message boxes by what a DialogAnswerer records of each one it answers: text, type,
// icon, responses, owner and place. The answerer is made before the call that opens a box, and the
// tests read its records in the order the boxes came. Where the owner should be the login window,
// a test first waits for that window to become active. The last two tests cover a box opened with
// no login window started and a download failure during start-up.
class BoxesTest : public LauncherTest {};

TEST_F(BoxesTest, InformationBoxHasTheTitleNoIconAndOneOkButtonOwnedByTheActiveWindow) {
  StartAndWaitForShownLoginPage();
  // A shown window need not be active yet, and the owner checked below is the active window.
  ASSERT_TRUE(PumpUntil([&] { return gtk_window_is_active(login().window()); }));
  DialogAnswerer answerer("Tarsel登录器", GTK_RESPONSE_OK);
  ShowInformation("缓存清除完毕！");
  ASSERT_EQ(answerer.Answered().size(), 1u);
  const AnsweredDialog& box = answerer.Answered()[0];
  EXPECT_EQ(box.text, "缓存清除完毕！");
  EXPECT_EQ(box.type, GTK_MESSAGE_OTHER);
  EXPECT_EQ(box.icon, "");
  EXPECT_EQ(box.responses, std::vector<int>{GTK_RESPONSE_OK});
  EXPECT_EQ(box.owner, login().window());
  EXPECT_TRUE(box.modal);
}

TEST_F(BoxesTest, ErrorBoxShowsTheInnermostCauseWithItsFullStopAndTheErrorIcon) {
  StartAndWaitForShownLoginPage();
  ASSERT_TRUE(PumpUntil([&] { return gtk_window_is_active(login().window()); }));
  struct Case {
    const char* what;
    std::function<void()> raise;
    std::string shown;
  };
  // The shown text gains a "." unless it already ends in "!": "inner cause" becomes "inner
  // cause.", while "网络出错!" stays as it is. In the chain the text of "outer" does not appear at
  // all.
  const Case cases[] = {
      {"a plain error gets a full stop", [] { throw std::runtime_error("无法写入文件"); }, "无法写入文件."},
      {"a text ending in ! keeps it", [] { throw std::runtime_error("网络出错!"); }, "网络出错!"},
      {"the innermost cause of a chain",
       [] {
         try {
           throw std::runtime_error("inner cause");
         } catch (...) {
           // Has to be thrown inside the handler: it stores the exception being handled, "inner
           // cause", as the nested one.
           std::throw_with_nested(std::runtime_error("outer"));
         }
       },
       "inner cause."},
  };
  // One answerer spans all the cases, so record i belongs to case i.
  DialogAnswerer answerer("Tarsel登录器", GTK_RESPONSE_OK);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      c.raise();
    } catch (...) {
      // std::current_exception() is null once the handler is left, so the report is made in here.
      ReportException(std::current_exception());
    }
  }
  // Stops the test on a missing box, as the loop below indexes the records by case.
  ASSERT_EQ(answerer.Answered().size(), std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) {
    const AnsweredDialog& box = answerer.Answered()[i];
    SCOPED_TRACE(cases[i].what);
    EXPECT_EQ(box.text, cases[i].shown);
    EXPECT_EQ(box.type, GTK_MESSAGE_ERROR);
    EXPECT_EQ(box.icon, "dialog-error");
    EXPECT_EQ(box.responses, std::vector<int>{GTK_RESPONSE_OK});
    EXPECT_EQ(box.owner, login().window());
  }
}

TEST_F(BoxesTest, TheInformationBoxIsCentredOnTheScreenAndTheErrorBoxOnItsOwner) {
  StartAndWaitForShownLoginPage();
  // The owner away from the middle of the screen.
  gtk_window_move(login().window(), 0, 0);
  // The window manager carries out the move later, so wait until the window is really at the
  // corner. At 719 x 418 its middle is then (359, 209), away from the middle of a larger screen.
  ASSERT_TRUE(PumpUntil([&] { return ScreenRectOf(login()).left == 0 && ScreenRectOf(login()).top == 0; }));
  ASSERT_TRUE(PumpUntil([&] { return gtk_window_is_active(login().window()); }));
  DialogAnswerer answerer("Tarsel登录器", GTK_RESPONSE_OK);
  ShowInformation("缓存清除完毕！");
  ShowErrorBox("出错了.");
  ASSERT_EQ(answerer.Answered().size(), 2u);
  const auto centre = [](const gfx::Rect& r) { return layout::Point{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; };
  // One pixel of slack each way, because halving an odd sum drops the half: (0 + 719) / 2 gives
  // 359.
  const auto near = [](layout::Point a, layout::Point b) { return std::abs(a.x - b.x) <= 1 && std::abs(a.y - b.y) <= 1; };
  const AnsweredDialog& information = answerer.Answered()[0];
  const AnsweredDialog& error = answerer.Answered()[1];
  EXPECT_EQ(information.owner, login().window()) << "owned by the active window all the same";
  // An empty rectangle would still yield a middle, so rule it out before comparing.
  EXPECT_FALSE(information.on_screen.empty());
  EXPECT_TRUE(near(centre(information.on_screen), centre(ScreenArea())))
      << "the information box's middle is at " << centre(information.on_screen).x << ", "
      << centre(information.on_screen).y;
  EXPECT_TRUE(near(centre(error.on_screen), centre(ScreenRectOf(login()))))
      << "the error box's middle is at " << centre(error.on_screen).x << ", " << centre(error.on_screen).y;
}

TEST_F(BoxesTest, ABoxWhileNoWindowOfTheProgramIsActiveHasNoOwner) {
  DialogAnswerer answerer("Tarsel登录器", GTK_RESPONSE_OK);
  ShowErrorBox("出错了.");
  ASSERT_EQ(answerer.Answered().size(), 1u);
  EXPECT_EQ(answerer.Answered()[0].owner, nullptr);
}

TEST_F(BoxesTest, ANetworkFailureAtStartSaysSoAndTheLoginWindowOpensAllTheSame) {
  // Nothing listens at the download host.
  const std::filesystem::path entry =
      std::filesystem::path(TestHome()) / ".local/share/applications/Tarsel登录器.desktop";
  // Clears an entry left by an earlier start, so that finding none at the end says something about
  // this one. A file that isn't there is no error.
  std::filesystem::remove(entry);
  // Set before the start so that the start-up work finds it; the final 1 replaces a value already
  // in the environment.
  setenv("TARSEL_DOWNLOAD_HOST", ("127.0.0.1:" + std::to_string(UnusedLoopbackPort())).c_str(), 1);
  // Made before the start because the box comes up during it.
  DialogAnswerer answerer("Tarsel登录器", GTK_RESPONSE_OK);
  StartAndWaitForShownLoginPage();
  ASSERT_EQ(answerer.Answered().size(), 1u);
  EXPECT_EQ(answerer.Answered()[0].text, "网络出错!");
  EXPECT_EQ(answerer.Answered()[0].icon, "");
  EXPECT_TRUE(login().visible());
  EXPECT_FALSE(QuitRequested());
  // The start-up work ended there: no desktop entry was written in this start.
  EXPECT_FALSE(std::filesystem::exists(entry));
}

}  // namespace
}  // namespace tarsel::test
