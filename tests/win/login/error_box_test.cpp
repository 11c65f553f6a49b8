// Errors that escape a handler reach the player in the error box, and the program goes on. Both boxes have the
// form the player knows: the error box a stop icon and one OK button, the information box no icon and one OK
// button; each is owned by the program's active window, or by its hidden window when none is active.
#include <windows.h>

#include <gtest/gtest.h>

#include <stdexcept>

#include "services/message_boxes.h"
#include "support/win/dialog_answerer.h"
#include "support/win/screen.h"
#include "ui/form_win/application.h"
#include "ui/form_win/form.h"

namespace tarsel::ui {
namespace {

constexpr UINT kThrowMessage = WM_APP + 7;

class FailingForm : public Form {
 public:
  FailingForm() : Form({L"TTestFailingForm", WS_POPUP, 0, nullptr, {10, 10, 110, 110}}) {}

 protected:
  void FormCreate() override {
    try {
      throw std::runtime_error("无法创建文件 \"C:\\x.ini\": 拒绝访问。");
    } catch (...) {
      std::throw_with_nested(std::runtime_error("outer wrapper"));
    }
  }
  LRESULT HandleMessage(UINT message, WPARAM wparam, LPARAM lparam) override {
    if (message == kThrowMessage) throw std::runtime_error("网络出错!");
    return Form::HandleMessage(message, wparam, lparam);
  }
};

std::vector<test::AnsweredDialog> WaitForAnswers(const test::DialogAnswerer& answerer, size_t count) {
  test::PumpUntil([&] { return answerer.Answered().size() >= count; }, 10'000);
  return answerer.Answered();
}

TEST(ErrorBox, AnErrorInACreationHandlerIsShownAndTheFormStillBecomesTheMainForm) {
  test::DialogAnswerer answerer(L"Tarsel登录器", IDOK);
  Application app;
  FailingForm* form = nullptr;
  app.CreateForm(form);  // returns once the box is answered
  const auto answered = WaitForAnswers(answerer, 1);
  ASSERT_EQ(answered.size(), 1u);
  // The innermost cause, and a full stop after its last character (which lies above ".").
  ASSERT_FALSE(answered[0].texts.empty());
  EXPECT_EQ(answered[0].texts.back(), L"无法创建文件 \"C:\\x.ini\": 拒绝访问。.");
  EXPECT_EQ(answered[0].icon, LoadIconW(nullptr, IDI_HAND));
  EXPECT_EQ(answered[0].standard_icon, 32513);
  EXPECT_EQ(answered[0].buttons, std::vector<int>{IDOK});
  // No window of the program is active while it is being created: the hidden window owns the box.
  EXPECT_EQ(answered[0].owner, app.handle());
  EXPECT_EQ(app.main_form(), form);
  EXPECT_NE(form->handle(), nullptr);
}

TEST(ErrorBox, AnErrorInAWindowProcedureIsShownAndTheLoopGoesOn) {
  Application app;
  FailingForm* form = nullptr;
  {
    test::DialogAnswerer first(L"Tarsel登录器", IDOK);
    app.CreateForm(form);
    WaitForAnswers(first, 1);
  }
  form->Show();
  ASSERT_EQ(GetActiveWindow(), form->handle());
  test::DialogAnswerer answerer(L"Tarsel登录器", IDOK);
  EXPECT_EQ(SendMessageW(form->handle(), kThrowMessage, 0, 0), 0);
  const auto answered = WaitForAnswers(answerer, 1);
  ASSERT_EQ(answered.size(), 1u);
  EXPECT_EQ(answered[0].texts.back(), L"网络出错!");  // "!" lies below ".": nothing is added
  EXPECT_EQ(answered[0].icon, LoadIconW(nullptr, IDI_HAND));
  EXPECT_EQ(answered[0].standard_icon, 32513);
  EXPECT_EQ(answered[0].buttons, std::vector<int>{IDOK});
  EXPECT_EQ(answered[0].owner, form->handle());
  // The window still answers.
  EXPECT_TRUE(IsWindow(form->handle()));
  EXPECT_EQ(SendMessageW(form->handle(), WM_NCHITTEST, 0, MAKELPARAM(50, 50)), HTCLIENT);
  form->Hide();
}

class QuietForm : public Form {
 public:
  QuietForm() : Form({L"TTestQuietForm", WS_POPUP, 0, nullptr, {10, 10, 110, 110}}) {}
};

TEST(InformationBox, SaysItsTextWithTheTitleNoIconAndOneOkButton) {
  Application app;
  app.SetMainFormOnTaskBar(true);  // as the program does: the hidden window never takes activation
  QuietForm* form = nullptr;
  app.CreateForm(form);
  struct Case {
    const char* when;
    bool form_active;
  };
  for (const Case c : {Case{"no window active", false}, Case{"the form active", true}}) {
    SCOPED_TRACE(c.when);
    if (c.form_active) form->Show();
    ASSERT_EQ(GetActiveWindow(), c.form_active ? form->handle() : nullptr);
    test::DialogAnswerer answerer(L"Tarsel登录器", IDOK);
    ShowInformation("缓存清除完毕！");  // returns once the player has closed it
    const auto answered = answerer.Answered();
    ASSERT_EQ(answered.size(), 1u);
    EXPECT_EQ(answered[0].texts, std::vector<std::wstring>{L"缓存清除完毕！"});
    EXPECT_EQ(answered[0].icon, nullptr);
    EXPECT_EQ(answered[0].standard_icon, 0);
    EXPECT_EQ(answered[0].buttons, std::vector<int>{IDOK});
    EXPECT_EQ(answered[0].owner, c.form_active ? form->handle() : app.handle());
  }
  form->Hide();
}

}  // namespace
}  // namespace tarsel::ui
