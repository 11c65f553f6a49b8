// The entry sequence: the application object, its title, the login window (the main window), a hidden game
// window, then the message loop; the process ends with code 0 on every way out of the loop.
#include <windows.h>

#include "core/text/texts.h"
#include "platform_win/dpi_awareness.h"
#include "platform_win/text.h"
#include "services/exception_report.h"
#include "services/startup_trace.h"
#include "ui/form_win/application.h"
#include "ui/game_window_win.h"
#include "ui/login_window_win.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  TARSEL_STARTUP_MARK("entry");
  try {
    // Before the application object's hidden window: a process's awareness is fixed by its first window.
    tarsel::DeclareDpiAwareness();
    tarsel::ui::Application application;
    application.Initialize();
    application.SetMainFormOnTaskBar(true);
    application.SetTitle(tarsel::Widen(tarsel::kApplicationTitle));
    application.CreateForm(tarsel::ui::FormLogin);
    // A game window that is never shown: the ones the player sees are opened by the hand-off.
    application.CreateForm(tarsel::ui::FormMain);
    TARSEL_STARTUP_MARK("hidden game window");
    application.Run();
  } catch (...) {
    tarsel::ReportException(std::current_exception());
  }
  return 0;
}
