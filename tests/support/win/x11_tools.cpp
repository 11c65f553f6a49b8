#include "support/win/x11_tools.h"

#include <atomic>
#include <cstdlib>
#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>

#include "platform_win/text.h"
#include "support/win/message_log.h"
#include "support/win/screen.h"

namespace tarsel::test {
namespace {

// One argument of a Windows command line, as Wine splits it again for a program of this machine.
std::string QuoteArgument(const std::string& text) {
  std::string quoted = "\"";
  size_t backslashes = 0;
  for (char c : text) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    if (c == '"') backslashes = backslashes * 2 + 1;
    quoted.append(backslashes, '\\');
    backslashes = 0;
    quoted += c;
  }
  quoted.append(backslashes * 2, '\\');
  return quoted + "\"";
}

std::wstring ToWinePath(const std::string& unix_path) {
  std::wstring path = L"Z:" + Widen(unix_path);
  for (auto& c : path)
    if (c == L'/') c = L'\\';
  return path;
}

std::string ReadWhole(const std::wstring& path) {
  std::ifstream in(path.c_str(), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The pointer's messages at a screen point go to this thread when one of its windows lies there.
bool ThisThreadsWindowAt(int x, int y) {
  const HWND window = WindowFromPoint({x, y});
  return window && GetWindowThreadProcessId(window, nullptr) == GetCurrentThreadId();
}

// The X server has the input once xdotool returns; a window of this thread has it once the thread has fetched
// the input's last message. Windows of other processes are their callers' to wait for.
void AwaitFetched(const MessageLog& log, int x, int y, const std::vector<UINT>& last_messages) {
  if (!ThisThreadsWindowAt(x, y)) {
    PumpWaitingMessages();
    return;
  }
  PumpUntil([&] {
    return !log.Matching([&](const LoggedMessage& m) {
                 return !m.sent && std::find(last_messages.begin(), last_messages.end(), m.message) !=
                                       last_messages.end();
               }).empty();
  });
}

std::vector<UINT> ButtonUp(int button) {
  switch (button) {
    case 2:
      return {WM_MBUTTONUP, WM_NCMBUTTONUP};
    case 3:
      return {WM_RBUTTONUP, WM_NCRBUTTONUP};
    default:
      return {WM_LBUTTONUP, WM_NCLBUTTONUP};
  }
}

}  // namespace

UnixResult RunUnix(const std::string& command, const std::function<void()>& serve) {
  // Threads of a test may each run programs (one answers a menu while the other waits in it).
  static std::atomic<int> counter = 0;
  const std::string stem =
      "/tmp/tarsel-unix-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(counter++);
  // A program of this machine started through Wine has no process handle to wait on: it leaves its exit
  // code in a file of its own when it ends, and the test waits for that file.
  const std::string script =
      "(" + command + ") >" + stem + ".out 2>&1; echo $? >" + stem + ".tmp; mv " + stem + ".tmp " + stem + ".done";
  std::wstring line = L"Z:\\bin\\sh -c " + Widen(QuoteArgument(script));
  STARTUPINFOW si = {sizeof si};
  PROCESS_INFORMATION pi = {};
  UnixResult result;
  if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return result;
  // Nothing of `pi` is closed: for a program of this machine Wine 8.0 returns no process handle and leaves
  // stale stack contents in the thread handle and the ids (seen: 0xC, this process's standard output).
  // Closing that "handle" closed the test's own output.

  const std::wstring done = ToWinePath(stem + ".done");
  const std::wstring out = ToWinePath(stem + ".out");
  // The windows of this thread keep handling their messages meanwhile: a drag's move loop runs here.
  const DWORD deadline = GetTickCount() + 60'000;
  while (GetFileAttributesW(done.c_str()) == INVALID_FILE_ATTRIBUTES && GetTickCount() < deadline) {
    if (serve)
      serve();
    else
      PumpWaitingMessages();
    Sleep(5);
  }
  const std::string code = ReadWhole(done);
  if (!code.empty()) result.exit_code = std::atoi(code.c_str());
  result.output = ReadWhole(out);
  DeleteFileW(done.c_str());
  DeleteFileW(out.c_str());
  return result;
}

unsigned long XWindowOf(HWND window) {
  return static_cast<unsigned long>(reinterpret_cast<ULONG_PTR>(GetPropW(window, L"__wine_x11_whole_window")));
}

bool ShownOnTheXServer(HWND window) {
  const unsigned long x_window = XWindowOf(window);
  RECT r;
  if (!x_window || !GetWindowRect(window, &r)) return false;
  const std::string info = RunUnix("xwininfo -id " + std::to_string(x_window)).output;
  const auto value = [&](const std::string& name) {
    const size_t at = info.find(name);
    return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + name.size());
  };
  return info.find("Map State: IsViewable") != std::string::npos && value("Absolute upper-left X:") == r.left &&
         value("Absolute upper-left Y:") == r.top && value("Width:") == r.right - r.left &&
         value("Height:") == r.bottom - r.top;
}

std::vector<ShapeRect> XShapeOf(HWND window) {
  std::vector<ShapeRect> rects;
  const UnixResult r = RunUnix(std::string("python3 '") + TARSEL_SOURCE_DIR + "/tests/support/x11/xshape.py' " +
                               std::to_string(XWindowOf(window)));
  std::istringstream lines(r.output);
  ShapeRect rect;
  while (lines >> rect.x >> rect.y >> rect.width >> rect.height) rects.push_back(rect);
  return rects;
}

void XMoveTo(int x, int y) {
  POINT at = {};
  GetCursorPos(&at);
  MessageLog log;
  RunUnix("xdotool mousemove " + std::to_string(x) + " " + std::to_string(y));
  // A pointer that is there already makes no move.
  if (at.x != x || at.y != y) AwaitFetched(log, x, y, {WM_MOUSEMOVE, WM_NCMOUSEMOVE});
}

void XClick(int x, int y, int button) {
  MessageLog log;
  RunUnix("xdotool mousemove " + std::to_string(x) + " " + std::to_string(y) + " click " + std::to_string(button));
  AwaitFetched(log, x, y, ButtonUp(button));
}

void XDrag(int from_x, int from_y, int to_x, int to_y, int button) {
  const std::string b = std::to_string(button);
  MessageLog log;
  RunUnix("xdotool mousemove " + std::to_string(from_x) + " " + std::to_string(from_y) + " mousedown " + b +
          " sleep 0.2 mousemove " + std::to_string((from_x + to_x) / 2) + " " + std::to_string((from_y + to_y) / 2) +
          " sleep 0.2 mousemove " + std::to_string(to_x) + " " + std::to_string(to_y) + " sleep 0.2 mouseup " + b);
  AwaitFetched(log, from_x, from_y, ButtonUp(button));
}

}  // namespace tarsel::test
