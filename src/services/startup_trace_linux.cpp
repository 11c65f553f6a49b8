#include "services/startup_trace.h"

#if defined(TARSEL_STARTUP_TRACE) && TARSEL_STARTUP_TRACE

#include <time.h>

#include <cstdlib>

namespace tarsel {
namespace {

double MonotonicMilliseconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6;
}

}  // namespace

// The kernel keeps a process's start only in clock ticks (10 ms): the benchmark that starts the launcher says when
// it did, on the monotonic clock, in TARSEL_STARTUP_TRACE_ORIGIN_NS. Without it the first mark is the origin.
double MillisecondsSinceProcessStart() {
  static const double origin = [] {
    const char* given = std::getenv("TARSEL_STARTUP_TRACE_ORIGIN_NS");
    return given ? static_cast<double>(std::strtoll(given, nullptr, 10)) / 1e6 : MonotonicMilliseconds();
  }();
  return MonotonicMilliseconds() - origin;
}

std::FILE* OpenTraceFile() {
  const char* name = std::getenv("TARSEL_STARTUP_TRACE_FILE");
  return name ? std::fopen(name, "ab") : nullptr;
}

}  // namespace tarsel

#endif
