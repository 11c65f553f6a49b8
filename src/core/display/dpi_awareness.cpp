#include "core/display/dpi_awareness.h"

namespace tarsel::display {

DpiAwareness DeclareDpiAwareness(const DeclareCalls& calls) {
  const struct {
    const std::function<DeclareAnswer()>& call;
    DpiAwareness level;
  } levels[] = {
      {calls.per_monitor_v2, DpiAwareness::kPerMonitorV2},
      {calls.per_monitor, DpiAwareness::kPerMonitor},
      {calls.system, DpiAwareness::kSystem},
  };
  for (const auto& level : levels) {
    if (!level.call) continue;
    switch (level.call()) {
      case DeclareAnswer::kAccepted:
        return level.level;
      case DeclareAnswer::kAlreadyDeclared:
        return DpiAwareness::kAlreadyDeclared;
      case DeclareAnswer::kMissing:
      case DeclareAnswer::kRefused:
        break;
    }
  }
  return DpiAwareness::kUnaware;
}

}  // namespace tarsel::display
