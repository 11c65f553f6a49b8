// The player's view of a fetch that takes a while: nothing for one that ends soon, else, from half a second on until
// it ends, the launcher's small window saying what it waits for (the update check, the new program's figures).
// Closing that window is a quit request.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "services/progress_window.h"

namespace tarsel {

class ProgressWatch {
 public:
  // What the window shows at a moment: a line of text, and the part done when it is known (else the bar moves to
  // and fro).
  struct Look {
    std::string text;
    std::optional<double> fraction;
  };
  explicit ProgressWatch(std::function<Look()> look);
  // The window, if it was shown, goes with the watch.
  ~ProgressWatch();
  ProgressWatch(const ProgressWatch&) = delete;
  ProgressWatch& operator=(const ProgressWatch&) = delete;

  // Called while the fetch waits, before the window events are served.
  void Tick();

 private:
  using Clock = std::chrono::steady_clock;
  const Clock::time_point started_;
  Clock::time_point shown_at_{};
  std::function<Look()> look_;
  std::unique_ptr<ProgressWindow> window_;
};

}  // namespace tarsel
