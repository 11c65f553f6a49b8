#include "platform_win/dpi_awareness.h"

#include <windows.h>

#include "platform_win/system_library.h"

namespace tarsel {
namespace {

using display::DeclareAnswer;

// Windows 10's value for DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2; the Windows 7 headers have no such type.
const HANDLE kPerMonitorAwareV2 = reinterpret_cast<HANDLE>(static_cast<INT_PTR>(-4));
constexpr int kProcessPerMonitorDpiAware = 2;  // PROCESS_PER_MONITOR_DPI_AWARE of shcore.h

using SetContextCall = BOOL(WINAPI*)(HANDLE);
using SetAwarenessCall = HRESULT(WINAPI*)(int);
using SetAwareCall = BOOL(WINAPI*)();

}  // namespace

display::DpiAwareness DeclareDpiAwareness() {
  HMODULE user32 = GetModuleHandleW(L"user32.dll");
  display::DeclareCalls calls;
  if (auto set_context = SystemCall<SetContextCall>(user32, "SetProcessDpiAwarenessContext")) {
    calls.per_monitor_v2 = [set_context] {
      if (set_context(kPerMonitorAwareV2)) return DeclareAnswer::kAccepted;
      return GetLastError() == ERROR_ACCESS_DENIED ? DeclareAnswer::kAlreadyDeclared : DeclareAnswer::kRefused;
    };
  }
  calls.per_monitor = [] {
    // shcore exists from Windows 8.1 on; kept for the rest of the run: the awareness is the process's for good.
    auto set_awareness = SystemCall<SetAwarenessCall>(LoadSystemLibrary(L"shcore.dll"), "SetProcessDpiAwareness");
    if (!set_awareness) return DeclareAnswer::kMissing;
    const HRESULT hr = set_awareness(kProcessPerMonitorDpiAware);
    if (SUCCEEDED(hr)) return DeclareAnswer::kAccepted;
    return hr == E_ACCESSDENIED ? DeclareAnswer::kAlreadyDeclared : DeclareAnswer::kRefused;
  };
  // Vista's call, present on every system the program runs on; looked up all the same, so that one rule covers
  // the three.
  if (auto set_aware = SystemCall<SetAwareCall>(user32, "SetProcessDPIAware")) {
    calls.system = [set_aware] { return set_aware() ? DeclareAnswer::kAccepted : DeclareAnswer::kRefused; };
  }
  return display::DeclareDpiAwareness(calls);
}

}  // namespace tarsel
