// Every limit of the self-update, in one place.
#pragma once

#include <chrono>
#include <cstdint>

#include "net/http_limits.h"

namespace tarsel {

// The manifest is a few lines, fetched at every start before the login window shows: a host that sends more is not
// serving one, and the player waits for none of it longer than this (resolving, connecting and the response
// together), whatever the host or the network does.
inline constexpr uint64_t kManifestMaxBytes = 64 * 1024;
inline constexpr std::chrono::milliseconds kManifestTransferTimeout{15'000};
// The executable is the whole program (well under 1 MiB today): room to grow a hundredfold. A host too slow to
// deliver it gives way, as curl's --speed-limit does: fewer than this many bytes in one period fails it.
inline constexpr uint64_t kExecutableMaxBytes = 64 * 1024 * 1024;
inline constexpr uint64_t kExecutableLowSpeedBytes = 30 * 1024;
inline constexpr std::chrono::milliseconds kExecutableLowSpeedPeriod{30'000};

// What each of the two fetches may take. Tests shorten them; the program uses the defaults.
struct UpdateFetchLimits {
  net::HttpLimits manifest;
  net::HttpLimits executable;

  UpdateFetchLimits() {
    manifest.max_body_bytes = kManifestMaxBytes;
    manifest.transfer_timeout = kManifestTransferTimeout;
    executable.max_body_bytes = kExecutableMaxBytes;
    executable.low_speed_bytes = kExecutableLowSpeedBytes;
    executable.low_speed_period = kExecutableLowSpeedPeriod;
  }
};

// The Linux launcher runs a downloaded program with "--version" before it installs it; the answer takes
// milliseconds, and a program that has given none by then is not one to install.
inline constexpr std::chrono::milliseconds kNewVersionAnswerLimit{10'000};

struct ReplacementLimits {
  // The new copy waits this long before it first looks at the old file.
  std::chrono::milliseconds first_pause{100};
  // Between two attempts to delete the old executable (its process has normally not ended yet).
  std::chrono::milliseconds retry_pause{100};
  // An old file that cannot be deleted for this long is left alone: the copy runs on from its own file.
  std::chrono::milliseconds give_up_after{60'000};
};

}  // namespace tarsel
