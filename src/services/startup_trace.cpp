#include "services/startup_trace.h"

#if defined(TARSEL_STARTUP_TRACE) && TARSEL_STARTUP_TRACE

#include <cstring>
#include <vector>

namespace tarsel {
namespace {

struct Mark {
  const char* phase;
  double ms;
};

// The marks of this run, written once: at the login window's first paint (then the file costs the start nothing
// that the benchmark sees), or when the process ends before it ever painted (the benchmark closes the window as
// soon as it is visible, and a close waiting in the queue comes before a paint).
struct Trace {
  std::vector<Mark> marks;
  bool written = false;
  void Write() {
    if (written) return;
    written = true;
    std::FILE* file = OpenTraceFile();
    if (!file) return;
    for (const Mark& m : marks) std::fprintf(file, "%s\t%.2f\n", m.phase, m.ms);
    std::fputs("\n", file);
    std::fclose(file);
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
    trace.marks.push_back({phase, MillisecondsSinceProcessStart()});
    if (std::strcmp(phase, "first paint") == 0) trace.Write();
  } catch (...) {
  }
}

}  // namespace tarsel

#endif
