// Marks on the way from the process's start to its login window on the screen, for the start-up benchmark's
// breakdown (tools/bench-startup.sh --trace). Only a build with the setting TARSEL_STARTUP_TRACE on has them;
// in every other build a mark is nothing at all.
#pragma once

#if defined(TARSEL_STARTUP_TRACE) && TARSEL_STARTUP_TRACE
namespace tarsel {
// Notes the milliseconds since the process was created under `phase`, the first time only for each phase.
void StartupMark(const char* phase) noexcept;
}  // namespace tarsel
#define TARSEL_STARTUP_MARK(phase) ::tarsel::StartupMark(phase)
#else
#define TARSEL_STARTUP_MARK(phase) ((void)0)
#endif
