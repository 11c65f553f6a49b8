// The application object: its hidden window, the main-window rule and the quit request.
#include "ui/form_win/application.h"

#include <windows.h>

#include <objbase.h>

#include <gtest/gtest.h>

#include "support/win/message_log.h"
#include "support/win/screen.h"
#include "ui/form_win/form.h"

namespace tarsel::ui {
namespace {

class PlainForm : public Form {
 public:
  PlainForm() : Form({L"TTestPlainForm", WS_POPUP, 0, nullptr, {0, 0, 50, 50}}) {}
};

TEST(Application, KeepsAHiddenToolWindowWithoutText) {
  Application app;
  HWND hidden = app.handle();
  ASSERT_NE(hidden, nullptr);
  EXPECT_FALSE(IsWindowVisible(hidden));
  EXPECT_TRUE(GetWindowLongW(hidden, GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
  EXPECT_EQ(GetWindowTextLengthW(hidden), 0);
  EXPECT_EQ(Application::Instance(), &app);
  // OLE is up on this thread, in a single-threaded apartment.
  APTTYPE type;
  APTTYPEQUALIFIER qualifier;
  ASSERT_EQ(CoGetApartmentType(&type, &qualifier), S_OK);
  EXPECT_TRUE(type == APTTYPE_MAINSTA || type == APTTYPE_STA) << type;
}

TEST(Application, TheFirstFormBecomesTheMainFormAndOnlyItsCloseQuits) {
  Application app;
  app.SetMainFormOnTaskBar(true);
  PlainForm* first = nullptr;
  PlainForm* second = nullptr;
  app.CreateForm(first);
  app.CreateForm(second);
  EXPECT_EQ(app.main_form(), first);
  // Once the main window exists, the hidden window never takes activation.
  EXPECT_TRUE(GetWindowLongW(app.handle(), GWL_EXSTYLE) & WS_EX_NOACTIVATE);

  second->Show();
  ASSERT_TRUE(test::PumpUntilPainted(second->handle()));
  second->Close();  // not the main window: it only hides
  MSG m;
  EXPECT_FALSE(second->visible());
  EXPECT_FALSE(PeekMessageW(&m, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE));

  first->Close();  // the main window: a quit request, nothing else
  EXPECT_TRUE(PeekMessageW(&m, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE));
  EXPECT_EQ(m.wParam, 0u);
  app.ProcessMessages();
  EXPECT_TRUE(app.terminated());
}

TEST(Application, ARunWhoseQuitIsAlreadyRequestedShowsNoWindowAndEnds) {
  Application app;
  app.SetMainFormOnTaskBar(true);
  PlainForm* form = nullptr;
  app.CreateForm(form);
  test::MessageLog log;
  app.Terminate();  // as the update's hand-over does inside the login window's creation handler
  app.Run();
  EXPECT_TRUE(app.terminated());
  EXPECT_FALSE(form->visible());
  EXPECT_FALSE(log.Sent(WM_SHOWWINDOW, form->handle())) << "the main window was shown, if only for a moment";
}

TEST(Application, ARunShowsTheMainForm) {
  Application app;
  app.SetMainFormOnTaskBar(true);
  PlainForm* form = nullptr;
  app.CreateForm(form);
  test::MessageLog log;
  // The quit comes through the loop, after the show.
  PostMessageW(form->handle(), WM_CLOSE, 0, 0);
  app.Run();
  EXPECT_TRUE(app.terminated());
  EXPECT_TRUE(log.Sent(WM_SHOWWINDOW, form->handle()));
  form->Hide();
}

}  // namespace
}  // namespace tarsel::ui
