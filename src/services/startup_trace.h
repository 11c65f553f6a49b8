// Marks on the way from the process's start to its login window on the screen, for the start-up benchmarks'
// breakdown (tools/bench-startup.sh --trace, tools/bench-startup-linux.sh --trace). Only a build with the setting
// TARSEL_STARTUP_TRACE on has them; in every other build a mark is nothing at all.
#pragma once

#if defined(TARSEL_STARTUP_TRACE) && TARSEL_STARTUP_TRACE
#include <cstdio>

namespace tarsel {
// Notes the milliseconds since the process was created under `phase`, the first time only for each phase. The marks
// are appended to the file TARSEL_STARTUP_TRACE_FILE names, one line a mark (phase, tab, ms) and an empty line after
// them, once: at the mark "first paint", the last of a start, or when the process ends before it ever painted.
void StartupMark(const char* phase) noexcept;

// What each platform provides.
// Milliseconds since the process was created, as the system (or the benchmark that started it) tells it.
double MillisecondsSinceProcessStart();
// The trace file, opened for appending; nullptr when none is named or it cannot be opened.
std::FILE* OpenTraceFile();
}  // namespace tarsel
#define TARSEL_STARTUP_MARK(phase) ::tarsel::StartupMark(phase)
#else
#define TARSEL_STARTUP_MARK(phase) ((void)0)
#endif
