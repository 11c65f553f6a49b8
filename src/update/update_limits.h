// Every time limit of the self-update, in one place.
#pragma once

#include <chrono>

namespace tarsel {

struct ReplacementLimits {
  // The new copy waits this long before it first looks at the old file.
  std::chrono::milliseconds first_pause{100};
  // Between two attempts to delete the old executable (its process has normally not ended yet).
  std::chrono::milliseconds retry_pause{100};
  // An old file that cannot be deleted for this long is left alone: the copy runs on from its own file.
  std::chrono::milliseconds give_up_after{60'000};
};

}  // namespace tarsel
