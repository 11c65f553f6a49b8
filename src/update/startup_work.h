// The work the login window's creation handler does at every start, in the same order on every platform.
#pragma once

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

 protected:
  ~StartupSteps() = default;
};

// Set-up, update check, replacement step, desktop shortcut. A failed transfer, a refused download or a quit
// request during a transfer ends the work early; any other error is thrown for the error box, and the window
// opens all the same.
void RunStartupWork(StartupSteps& login_window);

}  // namespace tarsel
