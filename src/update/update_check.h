// The update check of every start: ask the download host which version it offers and, when that is newer,
// tell the player, download it, check its signature, start it with "updateversion" and quit.
#pragma once

#include <functional>

namespace tarsel {

enum class UpdateCheckOutcome {
  kGoOn,       // no update, or the new copy was started and a quit requested: the start-up work goes on
  kEndHandler  // a transfer failed or the download was not genuine: the player was told, the work ends here
};

// Runs the check. `close_login_window` closes the login window once the new copy has been started. Errors
// other than transfer failures (a file that cannot be written, a version that does not convert) are thrown
// for the error box.
UpdateCheckOutcome RunUpdateCheck(const std::function<void()>& close_login_window);

}  // namespace tarsel
