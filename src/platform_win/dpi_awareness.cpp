#include "platform_win/dpi_awareness.h"

#include <windows.h>

#include <string>

namespace tarsel {
namespace {

using display::DeclareAnswer;

// Windows 10's value for DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2; the Windows 7 headers have no such type.
const HANDLE kPerMonitorAwareV2 = reinterpret_cast<HANDLE>(static_cast<INT_PTR>(-4));
constexpr int kProcessPerMonitorDpiAware = 2;  // PROCESS_PER_MONITOR_DPI_AWARE of shcore.h

using SetContextCall = BOOL(WINAPI*)(HANDLE);
using SetAwarenessCall = HRESULT(WINAPI*)(int);
using SetAwareCall = BOOL(WINAPI*)();

template <typename Call>
Call Find(HMODULE module, const char* name) {
  if (!module) return nullptr;
  return reinterpret_cast<Call>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

// shcore exists from Windows 8.1 on. Loaded by its full path in the system folder (never from the program's
// folder) and kept for the rest of the run: the process's awareness is its for good once set.
HMODULE LoadShcore() {
  wchar_t folder[MAX_PATH];
  const UINT length = GetSystemDirectoryW(folder, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return nullptr;
  const std::wstring path = std::wstring(folder, length) + L"\\shcore.dll";
  return LoadLibraryW(path.c_str());
}

}  // namespace

display::DpiAwareness DeclareDpiAwareness() {
  HMODULE user32 = GetModuleHandleW(L"user32.dll");
  display::DeclareCalls calls;
  if (auto set_context = Find<SetContextCall>(user32, "SetProcessDpiAwarenessContext")) {
    calls.per_monitor_v2 = [set_context] {
      if (set_context(kPerMonitorAwareV2)) return DeclareAnswer::kAccepted;
      return GetLastError() == ERROR_ACCESS_DENIED ? DeclareAnswer::kAlreadyDeclared : DeclareAnswer::kRefused;
    };
  }
  calls.per_monitor = [] {
    auto set_awareness = Find<SetAwarenessCall>(LoadShcore(), "SetProcessDpiAwareness");
    if (!set_awareness) return DeclareAnswer::kMissing;
    const HRESULT hr = set_awareness(kProcessPerMonitorDpiAware);
    if (SUCCEEDED(hr)) return DeclareAnswer::kAccepted;
    return hr == E_ACCESSDENIED ? DeclareAnswer::kAlreadyDeclared : DeclareAnswer::kRefused;
  };
  // Vista's call, present on every system the program runs on; looked up all the same, so that one rule covers
  // the three.
  if (auto set_aware = Find<SetAwareCall>(user32, "SetProcessDPIAware")) {
    calls.system = [set_aware] { return set_aware() ? DeclareAnswer::kAccepted : DeclareAnswer::kRefused; };
  }
  return display::DeclareDpiAwareness(calls);
}

}  // namespace tarsel
