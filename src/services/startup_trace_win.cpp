#include "services/startup_trace.h"

#if defined(TARSEL_STARTUP_TRACE) && TARSEL_STARTUP_TRACE

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <vector>

namespace tarsel {
namespace {

struct Mark {
  const char* phase;
  double ms;
};

ULONGLONG Ticks(const FILETIME& t) { return (ULONGLONG{t.dwHighDateTime} << 32) | t.dwLowDateTime; }

// Milliseconds since the system created this process (the moment its parent's CreateProcess made it).
double SinceProcessCreation() {
  FILETIME created, exited, kernel, user, now;
  GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
  GetSystemTimePreciseAsFileTime(&now);
  return static_cast<double>(Ticks(now) - Ticks(created)) / 10'000.0;
}

// Appends the marks to the file named by TARSEL_STARTUP_TRACE_FILE, one line per mark (phase, tab, ms) and an
// empty line after them.
void WriteMarks(const std::vector<Mark>& marks) {
  wchar_t name[MAX_PATH] = {};
  if (!GetEnvironmentVariableW(L"TARSEL_STARTUP_TRACE_FILE", name, MAX_PATH)) return;
  FILE* file = _wfopen(name, L"ab");
  if (!file) return;
  for (const Mark& m : marks) std::fprintf(file, "%s\t%.2f\n", m.phase, m.ms);
  std::fputs("\n", file);
  std::fclose(file);
}

// The marks of this run, written once: at the login window's first paint, the last mark of a start (then the
// file costs the start nothing that the benchmark sees), or when the process ends before it ever painted (the
// benchmark closes the window as soon as it is visible, and a close waiting in the queue comes before a paint).
struct Trace {
  std::vector<Mark> marks;
  bool written = false;
  void Write() {
    if (written) return;
    written = true;
    WriteMarks(marks);
  }
  ~Trace() { Write(); }
};

Trace& TheTrace() {
  static Trace trace;
  return trace;
}

}  // namespace

void StartupMark(const char* phase) noexcept {
  try {
    Trace& trace = TheTrace();
    for (const Mark& m : trace.marks)
      if (std::strcmp(m.phase, phase) == 0) return;
    trace.marks.push_back({phase, SinceProcessCreation()});
    if (std::strcmp(phase, "first paint") == 0) trace.Write();
  } catch (...) {
  }
}

}  // namespace tarsel

#endif
