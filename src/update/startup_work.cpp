#include "update/startup_work.h"

#include "update/update_check.h"

namespace tarsel {

void RunStartupWork(StartupSteps& login_window) {
  login_window.SetUpLoginWindow();
  if (RunUpdateCheck([&] { login_window.CloseLoginWindow(); }) == UpdateCheckOutcome::kEndHandler) return;
  login_window.RunReplacementStep();
  login_window.CreateShortCuts();
}

}  // namespace tarsel
