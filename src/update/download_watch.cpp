#include "update/download_watch.h"

#include "core/text/download_figures.h"
#include "services/event_loop.h"

namespace tarsel {
namespace {

// The figures move as they change, at most this often: a fast stream of small receives must not spend its time
// redrawing, and a bar without a length moves at this pace.
constexpr std::chrono::milliseconds kRedrawInterval{100};

}  // namespace

DownloadWatch::DownloadWatch() : started_(Clock::now()) {}

DownloadWatch::~DownloadWatch() = default;

void DownloadWatch::Tick() {
  const Clock::time_point now = Clock::now();
  if (!window_) {
    if (now - started_ < kProgressWindowDelay) return;
    window_ = std::make_unique<ProgressWindow>([] { RequestQuit(); });
  } else if (now - shown_at_ < kRedrawInterval) {
    return;
  }
  shown_at_ = now;
  shown_text_ = DownloadFiguresText(progress_.body_bytes, progress_.body_length);
  window_->Show(shown_text_, DownloadFraction(progress_.body_bytes, progress_.body_length));
}

}  // namespace tarsel
