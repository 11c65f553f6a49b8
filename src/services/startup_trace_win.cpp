#include "services/startup_trace.h"

#if defined(TARSEL_STARTUP_TRACE) && TARSEL_STARTUP_TRACE

#include <windows.h>

namespace tarsel {
namespace {

ULONGLONG Ticks(const FILETIME& t) { return (ULONGLONG{t.dwHighDateTime} << 32) | t.dwLowDateTime; }

}  // namespace

// Since the system created this process (the moment its parent's CreateProcess made it).
double MillisecondsSinceProcessStart() {
  FILETIME created, exited, kernel, user, now;
  GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
  GetSystemTimePreciseAsFileTime(&now);
  return static_cast<double>(Ticks(now) - Ticks(created)) / 10'000.0;
}

std::FILE* OpenTraceFile() {
  wchar_t name[MAX_PATH] = {};
  if (!GetEnvironmentVariableW(L"TARSEL_STARTUP_TRACE_FILE", name, MAX_PATH)) return nullptr;
  return _wfopen(name, L"ab");
}

}  // namespace tarsel

#endif
