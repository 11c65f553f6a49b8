// How the process tells the system that it draws for the display's real density itself. The manifest stays
// free of any such entry, so it is declared by call at start-up, before the first window exists. Each system
// offers a different call; the newest one it has wins, and the decision lives here so that it is tested with
// stand-in answers for every system.
#pragma once

#include <functional>

namespace tarsel::display {

// What the process ends up declared as.
enum class DpiAwareness {
  kUnaware,           // no call took: the system stretches the windows as bitmaps
  kSystem,            // one density for the whole session (Windows 7 and later)
  kPerMonitor,        // each monitor's own density (Windows 8.1 and later)
  kPerMonitorV2,      // the same, with the system scaling boxes and menus too (Windows 10 1703 and later)
  kAlreadyDeclared,   // something declared it before this call (a host or an earlier call); left as it is
};

// How one declaring call answered.
enum class DeclareAnswer {
  kMissing,          // the system does not have the call
  kAccepted,         // the process is now declared at this level
  kRefused,          // the system has the call but turned this level down (Wine 8 does for per-monitor v2)
  kAlreadyDeclared,  // the awareness had already been set and cannot change any more
};

// The three calls, newest first. Each one declares its own level when called and says how that went. A call
// that is missing is never called.
struct DeclareCalls {
  std::function<DeclareAnswer()> per_monitor_v2;  // SetProcessDpiAwarenessContext(PER_MONITOR_AWARE_V2)
  std::function<DeclareAnswer()> per_monitor;     // SetProcessDpiAwareness(PROCESS_PER_MONITOR_DPI_AWARE)
  std::function<DeclareAnswer()> system;          // SetProcessDPIAware()
};

// Tries the levels newest first and stops at the first that is accepted, or as soon as one says the awareness
// was already set (the later calls could not change it either). Empty functions count as missing calls.
DpiAwareness DeclareDpiAwareness(const DeclareCalls& calls);

}  // namespace tarsel::display
