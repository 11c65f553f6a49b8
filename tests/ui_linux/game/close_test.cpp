// Closing the game window: the question, owned by the game window, from the close hot spot and from the window
// manager (Alt+F4, the taskbar); OK ends the program, Cancel changes nothing.
#include <gtk/gtk.h>
#include <gtest/gtest.h>

#include <functional>

#include "game_test.h"
#include "support/linux/dialog_answerer.h"
#include "support/linux/event_pump.h"
#include "support/linux/test_desktop.h"

namespace tarsel::test {
namespace {

struct CloseCase {
  const char* what;
  bool from_window_manager;
  int answer;
  bool ends_program;
};

class CloseTest : public GameWindowTest, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(CloseTest, AsksAndOnlyOkEndsTheProgram) {
  const CloseCase& c = GetParam();
  ui::TFormMain& game = HandOff();
  DialogAnswerer answerer("关闭窗口", c.answer);
  if (c.from_window_manager) {
    TestDisplay().AskToClose(XWindowOf(game));
  } else {
    const layout::Point spot = CentreOf(game, game.imgClose);
    TestDisplay().Click(spot.x, spot.y);
  }
  ASSERT_TRUE(PumpUntil([&] { return answerer.Answered().size() == 1; }));
  const AnsweredDialog& asked = answerer.Answered()[0];
  EXPECT_EQ(asked.text, "确实要关闭客户端吗？");
  EXPECT_EQ(asked.type, GTK_MESSAGE_QUESTION);
  EXPECT_EQ(asked.icon, "dialog-question");
  EXPECT_EQ(asked.responses, (std::vector<int>{GTK_RESPONSE_CANCEL, GTK_RESPONSE_OK}));
  EXPECT_EQ(asked.owner, game.window());
  EXPECT_TRUE(asked.modal);
  if (c.ends_program) {
    EXPECT_TRUE(PumpUntil([&] { return QuitRequested(); }));
    EXPECT_FALSE(game.visible());
  } else {
    // The question has returned once it is gone; nothing else has changed.
    EXPECT_TRUE(PumpUntil([] { return FindDialogs("关闭窗口").empty(); }));
    EXPECT_FALSE(QuitRequested());
    EXPECT_TRUE(game.visible());
    EXPECT_EQ(GameWindows().size(), 1u);
  }
}

INSTANTIATE_TEST_SUITE_P(HotSpotAndWindowManager, CloseTest,
                         ::testing::Values(CloseCase{"HotSpotOk", false, GTK_RESPONSE_OK, true},
                                           CloseCase{"HotSpotCancel", false, GTK_RESPONSE_CANCEL, false},
                                           CloseCase{"HotSpotDismissed", false, GTK_RESPONSE_DELETE_EVENT, false},
                                           CloseCase{"WindowManagerOk", true, GTK_RESPONSE_OK, true},
                                           CloseCase{"WindowManagerCancel", true, GTK_RESPONSE_CANCEL, false}),
                         [](const ::testing::TestParamInfo<CloseCase>& param) {
                           return std::string(param.param.what);
                         });

}  // namespace
}  // namespace tarsel::test
