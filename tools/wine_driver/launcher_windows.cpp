#include "launcher_windows.h"

#include "platform/unique_handle.h"

namespace tarsel::demo {

HWND FindLauncherWindow(const wchar_t* window_class) { return FindWindowW(window_class, nullptr); }

WindowProcess ProcessOf(HWND window) {
  WindowProcess process;
  GetWindowThreadProcessId(window, &process.id);
  UniqueKernelHandle handle(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, process.id));
  if (!handle) return process;
  wchar_t path[MAX_PATH * 2] = {};
  DWORD length = MAX_PATH * 2;
  if (QueryFullProcessImageNameW(handle.get(), 0, path, &length)) process.image_path.assign(path, length);
  return process;
}

}  // namespace tarsel::demo
