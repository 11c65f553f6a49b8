// The player's view of the new program's download: nothing for a download that ends soon, else, from half a
// second on until it ends, the progress window with the figures. Closing that window is a quit request.
#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "net/transfer_progress.h"
#include "services/progress_window.h"

namespace tarsel {

class DownloadWatch {
 public:
  DownloadWatch();
  ~DownloadWatch();
  DownloadWatch(const DownloadWatch&) = delete;
  DownloadWatch& operator=(const DownloadWatch&) = delete;

  // Where the transfer keeps its figures.
  net::TransferProgress* progress() { return &progress_; }
  // Called while the transfer waits, before the window events are served.
  void Tick();

 private:
  using Clock = std::chrono::steady_clock;
  const Clock::time_point started_;
  Clock::time_point shown_at_{};
  net::TransferProgress progress_;
  std::unique_ptr<ProgressWindow> window_;
  std::string shown_text_;
};

}  // namespace tarsel
