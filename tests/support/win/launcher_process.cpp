/*
 * Starts or attaches to launcher processes and watches them from outside, through their process
 * handle, their top-level windows and their memory. A LauncherProcess owns the handle that its
 * waits, its reads and its final termination go through. The free functions find processes by
 * image path or by visible login window, and close a launcher with a real click. Waiting for
 * windows is done by polling up to a deadline, with at least one look even when the timeout is 0.
 */
#include "support/win/launcher_process.h"

#include <tlhelp32.h>
#include <winternl.h>

#include <algorithm>
#include <stdexcept>

#include "platform_win/text.h"
#include "platform_win/win32_error.h"
#include "support/win/x11_tools.h"

namespace tarsel::test {
namespace {

namespace fs = std::filesystem;

// The close button painted into the login picture, and its hot spot's middle, from the window's corner.
constexpr int kCloseHotSpotX = 637;
constexpr int kCloseHotSpotY = 171;
constexpr DWORD kPollMilliseconds = 20;

std::wstring ClassOf(HWND window) {
  wchar_t name[64] = {};
  GetClassNameW(window, name, 64);
  return name;
}

struct WindowSearch {
  const wchar_t* window_class;
  DWORD process_id;  // 0: any
  std::vector<HWND> found;
};

BOOL CALLBACK CollectWindow(HWND window, LPARAM param) {
  auto* search = reinterpret_cast<WindowSearch*>(param);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  if ((search->process_id == 0 || owner == search->process_id) && ClassOf(window) == search->window_class)
    search->found.push_back(window);
  // FALSE would end the enumeration at this window.
  return TRUE;
}

std::vector<HWND> TopLevelWindows(const wchar_t* window_class, DWORD process_id) {
  WindowSearch search{window_class, process_id, {}};
  EnumWindows(&CollectWindow, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

using QueryInformationProcessFn = NTSTATUS(NTAPI*)(HANDLE, PROCESSINFOCLASS, PVOID, ULONG, PULONG);

// Looked up on the first call and kept. The module handle needs no release, as GetModuleHandleW
// takes no reference.
QueryInformationProcessFn QueryInformationProcess() {
  static const auto fn = reinterpret_cast<QueryInformationProcessFn>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtQueryInformationProcess")));
  return fn;
}

// Copies one plain structure out of another process; a partial read counts as a failure. Pointers
// inside the copy are still addresses of that process, so following one takes another read.
template <typename T>
T ReadRemote(HANDLE process, const void* at) {
  T value{};
  SIZE_T read = 0;
  if (!ReadProcessMemory(process, at, &value, sizeof value, &read) || read != sizeof value)
    ThrowLastError("ReadProcessMemory");
  return value;
}

}  // namespace

fs::path InstallLauncher(const std::wstring& built_exe, const fs::path& folder, const std::wstring& file_name) {
  fs::create_directories(folder);
  const fs::path exe = folder / file_name;
  fs::copy_file(built_exe, exe, fs::copy_options::overwrite_existing);
  return exe;
}

// Changes this process's own environment, which Start hands down by passing no environment block.
// It therefore has to be called before Start and does nothing for a launcher already running.
void SetLauncherHosts(const std::string& download_host, const std::string& game_host) {
  SetEnvironmentVariableW(L"TARSEL_DOWNLOAD_HOST", Widen(download_host).c_str());
  SetEnvironmentVariableW(L"TARSEL_GAME_HOST", Widen(game_host).c_str());
}

LauncherProcess LauncherProcess::Start(const fs::path& exe, const std::wstring& arguments,
                                       std::optional<WORD> show_command) {
  // With no application name given, CreateProcessW takes the program from the start of the line,
  // so the quotes keep a folder with blanks in one piece: "C:\a b\t.exe" /x.
  std::wstring line = L"\"" + exe.wstring() + L"\"";
  if (!arguments.empty()) line += L" " + arguments;
  STARTUPINFOW startup = {sizeof startup};
  // Without STARTF_USESHOWWINDOW the value in wShowWindow is ignored.
  if (show_command) {
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = *show_command;
  }
  PROCESS_INFORMATION info = {};
  const std::wstring folder = exe.parent_path().wstring();
  const auto create = [&] {
    // CreateProcessW may write into the command line, so it gets the string's own buffer. The
    // launcher's folder becomes its working directory, and no handles are inherited.
    return CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(), &startup, &info);
  };
  // Wine 8.0 now and then fails a creation with ERROR_INTERNAL_ERROR on a busy machine: its new process ended
  // before it began, without an exit code, so not a line of the program ran (seen with a program that only
  // returns 0: 2 of 15,000 starts under load). Windows has no such failure; that one is made once more, and a
  // second failure is the test's.
  if (!create() && !(GetLastError() == ERROR_INTERNAL_ERROR && create())) ThrowLastError("CreateProcessW");
  CloseHandle(info.hThread);
  return LauncherProcess(info.dwProcessId, UniqueKernelHandle(info.hProcess));
}

LauncherProcess LauncherProcess::Attach(DWORD process_id) {
  // Each right serves a member: SYNCHRONIZE the waits, PROCESS_TERMINATE the destructor, the query
  // and read rights CommandLine. An attached process is ended with the object just like a started
  // one.
  HANDLE process =
      OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE | PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, process_id);
  if (!process) ThrowLastError("OpenProcess");
  return LauncherProcess(process_id, UniqueKernelHandle(process));
}

LauncherProcess::~LauncherProcess() {
  if (process_ && Running()) {
    // Termination is only requested here; the wait, at most 5 s, lets the process go before the
    // test carries on, for example to remove its folder.
    TerminateProcess(process_.get(), 99);
    WaitForSingleObject(process_.get(), 5000);
  }
}

bool LauncherProcess::Running() const { return WaitForSingleObject(process_.get(), 0) == WAIT_TIMEOUT; }

std::optional<DWORD> LauncherProcess::WaitForExit(int timeout_ms) const {
  // A timeout of -1 converts to INFINITE. A failed wait gives no value, just as one that ran out
  // does.
  if (WaitForSingleObject(process_.get(), static_cast<DWORD>(timeout_ms)) != WAIT_OBJECT_0) return std::nullopt;
  DWORD code = 0;
  GetExitCodeProcess(process_.get(), &code);
  return code;
}

// Follows three steps through the other process: its basic information gives the address of the
// PEB, the PEB that of the process parameters, and these the address and length of the text. The
// structures are read in this program's own layout, so both processes need the same pointer size.
std::wstring LauncherProcess::CommandLine() const {
  // Wine answers no ProcessCommandLineInformation query: the line is read where the process keeps it, in its
  // process parameters.
  PROCESS_BASIC_INFORMATION basic = {};
  ULONG length = 0;
  if (QueryInformationProcess()(process_.get(), ProcessBasicInformation, &basic, sizeof basic, &length) != 0)
    throw std::runtime_error("NtQueryInformationProcess(ProcessBasicInformation) failed");
  const auto peb = ReadRemote<PEB>(process_.get(), basic.PebBaseAddress);
  const auto parameters = ReadRemote<RTL_USER_PROCESS_PARAMETERS>(process_.get(), peb.ProcessParameters);
  // Length counts bytes without a terminator: a line of 10 characters has Length 20, and 20 / 2
  // gives the string its 10.
  std::wstring line(parameters.CommandLine.Length / sizeof(wchar_t), L'\0');
  SIZE_T read = 0;
  if (!ReadProcessMemory(process_.get(), parameters.CommandLine.Buffer, line.data(), parameters.CommandLine.Length,
                         &read))
    ThrowLastError("ReadProcessMemory");
  return line;
}

std::vector<HWND> LauncherProcess::Windows(const wchar_t* window_class) const {
  return TopLevelWindows(window_class, id_);
}

HWND LauncherProcess::WaitForLoginWindow(int timeout_ms) const {
  const DWORD end = GetTickCount() + static_cast<DWORD>(timeout_ms);
  do {
    for (HWND window : Windows(L"TFormLogin"))
      if (IsWindowVisible(window)) return window;
    // A launcher that has ended will show no window any more, so the wait stops early instead of
    // using up the timeout.
    if (!Running()) return nullptr;
    Sleep(kPollMilliseconds);
  } while (GetTickCount() < end);
  return nullptr;
}

std::vector<DWORD> ProcessesRunningFrom(const fs::path& folder) {
  std::vector<DWORD> found;
  UniqueKernelHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
  // This call reports failure as INVALID_HANDLE_VALUE, not null.
  if (!snapshot || snapshot.get() == INVALID_HANDLE_VALUE) ThrowLastError("CreateToolhelp32Snapshot");
  const std::wstring prefix = folder.wstring() + L"\\";
  PROCESSENTRY32W entry = {sizeof entry};
  for (BOOL more = Process32FirstW(snapshot.get(), &entry); more; more = Process32NextW(snapshot.get(), &entry)) {
    UniqueKernelHandle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, entry.th32ProcessID));
    // A process that cannot be opened, or has no readable image path, is passed over rather than
    // failing the search.
    if (!process) continue;
    wchar_t image[MAX_PATH * 2] = {};
    // In characters: the buffer's size going in, the path's length coming out.
    DWORD length = MAX_PATH * 2;
    if (!QueryFullProcessImageNameW(process.get(), 0, image, &length)) continue;
    // Compared without regard to case, as Windows paths are.
    if (_wcsnicmp(image, prefix.c_str(), prefix.size()) == 0) found.push_back(entry.th32ProcessID);
  }
  return found;
}

std::vector<DWORD> ProcessesShowingALoginWindow(const std::vector<DWORD>& except) {
  std::vector<DWORD> found;
  for (HWND window : TopLevelWindows(L"TFormLogin", 0)) {
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (!IsWindowVisible(window)) continue;
    if (std::find(except.begin(), except.end(), owner) != except.end()) continue;
    // A process with several visible login windows is listed once.
    if (std::find(found.begin(), found.end(), owner) == found.end()) found.push_back(owner);
  }
  return found;
}

DWORD WaitForAnotherLoginWindow(const std::vector<DWORD>& except, int timeout_ms) {
  const DWORD end = GetTickCount() + static_cast<DWORD>(timeout_ms);
  do {
    if (const auto found = ProcessesShowingALoginWindow(except); !found.empty()) return found.front();
    Sleep(kPollMilliseconds);
  } while (GetTickCount() < end);
  // 0 stands for none: no launcher can have that process id.
  return 0;
}

void ClickCloseHotSpot(HWND login_window) {
  RECT r;
  GetWindowRect(login_window, &r);
  // The hot spot is relative to the window's corner, the click to the screen: a window at (100,
  // 50) is clicked at (737, 221).
  XClick(r.left + kCloseHotSpotX, r.top + kCloseHotSpotY);
}

bool WaitUntilShownOnTheXServer(HWND window, int timeout_ms) {
  const DWORD end = GetTickCount() + static_cast<DWORD>(timeout_ms);
  do {
    if (ShownOnTheXServer(window)) return true;
    Sleep(kPollMilliseconds);
  } while (GetTickCount() < end);
  return false;
}

std::optional<DWORD> CloseThroughHotSpot(const LauncherProcess& launcher, HWND login_window, int timeout_ms) {
  // A click goes to whatever the X server shows at that point, so the window must be up there
  // first. The timeout applies to each of the two waits: with 5000, the call may take about 10 s.
  // No value means either that the window never showed or that the launcher did not exit.
  if (!WaitUntilShownOnTheXServer(login_window, timeout_ms)) return std::nullopt;
  ClickCloseHotSpot(login_window);
  return launcher.WaitForExit(timeout_ms);
}

}  // namespace tarsel::test
