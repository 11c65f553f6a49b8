// The update check of every start: ask the download host which version it offers and, when that is newer,
// tell the player, download it, check its signature and hand over to it. The steps and their order are the
// same on every platform (update_check.cpp); where the new copy is put and how it takes over is each
// platform's own (update_check_win.cpp, update_check_linux.cpp).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/http/body_buffer.h"
#include "update/update_limits.h"

namespace tarsel {

enum class UpdateCheckOutcome {
  kGoOn,  // no update, or the new copy has taken over and a quit was requested: the start-up work goes on
  // A transfer failed or the download was not genuine (the player was told), or a quit request came while a
  // transfer waited (the program is ending): the work ends here.
  kEndHandler
};

// The check of one start. Asked to, it asks for the manifest ahead, on a thread of its own: made before the login
// window's browser, the host answers while the browser is made (the longest step before the first frame), and the
// answer is usually there when the check reads it. Every step the player sees (the checking window, the boxes, the
// download) still happens in Run, in its order, on the UI thread.
class UpdateCheck {
 public:
  explicit UpdateCheck(const UpdateFetchLimits& limits = {});
  // A manifest asked for and never read is abandoned: its thread ends within one wait slice.
  ~UpdateCheck();
  UpdateCheck(const UpdateCheck&) = delete;
  UpdateCheck& operator=(const UpdateCheck&) = delete;

  // Starts the manifest's transfer; Run then reads what it brought.
  void AskAhead();
  // Runs the check, once. `close_login_window` closes the login window once the new copy has been started. Errors
  // other than transfer failures (a file that cannot be written, a version that does not convert) are thrown for
  // the error box.
  UpdateCheckOutcome Run(const std::function<void()>& close_login_window);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// An update check made and run at once.
UpdateCheckOutcome RunUpdateCheck(const std::function<void()>& close_login_window,
                                  const UpdateFetchLimits& limits = {});

// ---- What each platform provides ----

// Where this platform's release lives on the download host.
struct ReleasePaths {
  const char* manifest;
  const char* executable;
};
extern const ReleasePaths kReleasePaths;

// The values the launcher reads from the manifest, UTF-8, empty when missing.
struct ManifestValues {
  std::string current_version;          // [version] currentversion
  std::vector<std::string> signatures;  // [version] kReleaseSignatureNames, in that order
};
ManifestValues ReadManifest(std::string body);

// Puts the verified executable where the new copy runs from and hands over to it; `close_login_window`
// closes the login window when the platform's way of handing over keeps this process going for a while. False,
// with nothing of the download left on disk and nothing started, when the executable does not prove to be the
// program of `offered_version` (a correctly signed but broken or mislabelled upload).
bool HandOverToNewCopy(http::BodyBuffer executable, std::string_view offered_version,
                       const std::function<void()>& close_login_window);

}  // namespace tarsel
