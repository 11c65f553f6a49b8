#include "launcher_windows.h"

#include <winternl.h>

#include "platform_win/unique_handle.h"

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

std::wstring CommandLineOf(DWORD process_id) {
  UniqueKernelHandle handle(OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, process_id));
  if (!handle) return {};
  PROCESS_BASIC_INFORMATION basic = {};
  if (NtQueryInformationProcess(handle.get(), ProcessBasicInformation, &basic, sizeof basic, nullptr) != 0) return {};
  const auto read = [&](const void* at, void* into, size_t size) {
    SIZE_T done = 0;
    return ReadProcessMemory(handle.get(), at, into, size, &done) && done == size;
  };
  PEB peb = {};
  RTL_USER_PROCESS_PARAMETERS parameters = {};
  if (!read(basic.PebBaseAddress, &peb, sizeof peb) || !read(peb.ProcessParameters, &parameters, sizeof parameters)) {
    return {};
  }
  std::wstring line(parameters.CommandLine.Length / sizeof(wchar_t), L'\0');
  if (!line.empty() && !read(parameters.CommandLine.Buffer, line.data(), parameters.CommandLine.Length)) return {};
  return line;
}

}  // namespace tarsel::demo
