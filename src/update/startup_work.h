// The work the login window's creation handler does at every start, in the same order on every platform.
#pragma once

#include <functional>

#include "update/update_check.h"

namespace tarsel {

// The login window's part in it, implemented by each platform's login window.
class StartupSteps {
 public:
  // Caption, colour key and the login page, which goes on loading while the rest runs.
  virtual void SetUpLoginWindow() = 0;
  // After the new copy has taken over.
  virtual void CloseLoginWindow() = 0;
  // The second half of a Windows update (a copy started with "updateversion"); nothing elsewhere.
  virtual void RunReplacementStep() = 0;
  // The launcher on the player's desktop.
  virtual void CreateShortCuts() = 0;
  // Runs `work` at the loop's first idle moment after the login window's first frame; an error it throws goes to
  // the error box.
  virtual void AfterFirstFrame(std::function<void()> work) = 0;

 protected:
  ~StartupSteps() = default;
};

// Called by the login window before it makes its browser: the check asks for the manifest ahead, unless the work is
// to end at its set-up (a login page setting that does not read), where no host is asked anything.
void PrepareStartupWork(UpdateCheck& update_check);

// Set-up, update check, replacement step, desktop shortcut. A failed transfer, a refused download or a quit
// request during a transfer ends the work early; any other error is thrown for the error box, and the window
// opens all the same. The shortcut is for the player's next start: it is written once the login window is on the
// screen, so that the player never waits for it (at once in a start that hands over to a new copy, which shows no
// login window).
void RunStartupWork(StartupSteps& login_window, UpdateCheck& update_check);

}  // namespace tarsel
