// System DLLs that a start does not need, loaded when first needed and kept for the process's life. Each is
// loaded by its full path in the system folder: never a file of that name beside the program or in the current
// folder.
#pragma once

#include <windows.h>

namespace tarsel {

// nullptr, with the reason in GetLastError, when the system has no such library.
HMODULE LoadSystemLibrary(const wchar_t* name);

// nullptr when `library` is null or lacks the call.
template <typename Function>
Function SystemCall(HMODULE library, const char* name) {
  if (!library) return nullptr;
  return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(library, name)));
}

}  // namespace tarsel
