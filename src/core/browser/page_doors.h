// What a page may do beyond showing itself (save a file, print, survive its web process), decided from what the
// player did: these doors open only for the player's own act, never for a page's script on its own.
#pragma once

#include <chrono>
#include <optional>

namespace tarsel {

using MonotonicTime = std::chrono::steady_clock::time_point;

// The player's latest act in a browser (a press of a mouse button or a key, as the desktop delivered it, which no
// page can forge). A request a page makes soon after it may be the player's; each act answers one request only,
// so a page cannot turn one click into a row of save or print dialogs.
class PlayerActs {
 public:
  // Long enough for a click's download to get its response head from a slow site.
  static constexpr std::chrono::seconds kWindow{5};

  void Acted(MonotonicTime at) { last_act_ = at; }
  // True when the player acted within kWindow before `at` and that act has not answered a request yet.
  bool TakeFor(MonotonicTime at) {
    if (!last_act_ || at < *last_act_ || at - *last_act_ > kWindow) return false;
    last_act_.reset();
    return true;
  }

 private:
  std::optional<MonotonicTime> last_act_;
};

// A browser whose web process ended (killed, out of memory, crashed): the page is loaded again once; when it ends
// again within a minute of that, the browser says so instead of reloading into the same end over and over.
class WebProcessEnds {
 public:
  static constexpr std::chrono::minutes kWindow{1};
  enum class Action { kReload, kShowMessage };

  Action Ended(MonotonicTime at) {
    if (reloaded_ && at >= last_reload_ && at - last_reload_ < kWindow) {
      reloaded_ = false;
      return Action::kShowMessage;
    }
    reloaded_ = true;
    last_reload_ = at;
    return Action::kReload;
  }

 private:
  // A plain flag beside the time, not an optional: GCC 12 at -O2 takes the optional's time for unset where the
  // tests inline this, and -Werror stops the build.
  bool reloaded_ = false;  // the last end was answered with a reload, at last_reload_
  MonotonicTime last_reload_{};
};

}  // namespace tarsel
