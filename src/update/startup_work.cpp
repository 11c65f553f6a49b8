#include "update/startup_work.h"

#include "services/event_loop.h"
#include "services/hosts.h"
#include "update/update_check.h"

namespace tarsel {

void PrepareStartupWork(UpdateCheck& update_check) {
  if (LoginSettingsRead()) update_check.AskAhead();
}

void RunStartupWork(StartupSteps& login_window, UpdateCheck& update_check) {
  login_window.SetUpLoginWindow();
  if (update_check.Run([&] { login_window.CloseLoginWindow(); }) == UpdateCheckOutcome::kEndHandler) return;
  login_window.RunReplacementStep();
  if (QuitRequested()) {
    login_window.CreateShortCuts();
  } else {
    login_window.AfterFirstFrame([&login_window] { login_window.CreateShortCuts(); });
  }
}

}  // namespace tarsel
