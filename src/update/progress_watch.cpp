#include "update/progress_watch.h"

#include "core/text/download_figures.h"
#include "services/event_loop.h"

namespace tarsel {
namespace {

// The window changes at most this often: a fast stream of small receives must not spend its time redrawing, and
// a bar without a length moves at this pace.
constexpr std::chrono::milliseconds kRedrawInterval{100};

}  // namespace

ProgressWatch::ProgressWatch(std::function<Look()> look) : started_(Clock::now()), look_(std::move(look)) {}

ProgressWatch::~ProgressWatch() = default;

void ProgressWatch::Tick() {
  const Clock::time_point now = Clock::now();
  if (!window_) {
    if (now - started_ < kProgressWindowDelay) return;
    window_ = std::make_unique<ProgressWindow>([] { RequestQuit(); });
  } else if (now - shown_at_ < kRedrawInterval) {
    return;
  }
  shown_at_ = now;
  const Look look = look_();
  window_->Show(look.text, look.fraction);
}

}  // namespace tarsel
