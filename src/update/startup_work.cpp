#include "update/startup_work.h"

#include "services/event_loop.h"
#include "update/update_check.h"

namespace tarsel {

void RunStartupWork(StartupSteps& login_window) {
  login_window.SetUpLoginWindow();
  if (RunUpdateCheck([&] { login_window.CloseLoginWindow(); }) == UpdateCheckOutcome::kEndHandler) return;
  login_window.RunReplacementStep();
  if (QuitRequested()) {
    login_window.CreateShortCuts();
  } else {
    login_window.AfterFirstFrame([&login_window] { login_window.CreateShortCuts(); });
  }
}

}  // namespace tarsel
