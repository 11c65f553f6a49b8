// Errors that escape a handler reach the player in the error box, and the program goes on.
#include <windows.h>

#include <gtest/gtest.h>

#include <stdexcept>

#include "app/application_win.h"
#include "support/win/dialog_answerer.h"
#include "support/win/screen.h"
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
  test::DialogAnswerer answerer(L"Tarsel登录器", IDOK);
  EXPECT_EQ(SendMessageW(form->handle(), kThrowMessage, 0, 0), 0);
  const auto answered = WaitForAnswers(answerer, 1);
  ASSERT_EQ(answered.size(), 1u);
  EXPECT_EQ(answered[0].texts.back(), L"网络出错!");  // "!" lies below ".": nothing is added
  // The window still answers.
  EXPECT_TRUE(IsWindow(form->handle()));
  EXPECT_EQ(SendMessageW(form->handle(), WM_NCHITTEST, 0, MAKELPARAM(50, 50)), HTCLIENT);
}

}  // namespace
}  // namespace tarsel::ui
