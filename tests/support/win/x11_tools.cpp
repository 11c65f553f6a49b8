#include "support/win/x11_tools.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>

#include "platform/text.h"

namespace tarsel::test {
namespace {

std::string Quote(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

void Settle() {
  // Let the X events reach Wine and its messages reach the windows of this thread.
  for (int i = 0; i < 10; ++i) {
    MSG m;
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&m);
      DispatchMessageW(&m);
    }
    Sleep(20);
  }
}

}  // namespace

UnixResult RunUnix(const std::string& command) {
  static int counter = 0;
  const std::string out = "/tmp/tarsel-unix-" + std::to_string(GetCurrentProcessId()) + "-" +
                          std::to_string(counter++) + ".txt";
  std::wstring line = L"Z:\\bin\\sh -c " + Widen(Quote("(" + command + ") >" + out + " 2>&1"));
  STARTUPINFOW si = {sizeof si};
  PROCESS_INFORMATION pi = {};
  UnixResult result;
  if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return result;
  // The windows of this thread keep handling their messages meanwhile: a drag's move loop runs here.
  const DWORD deadline = GetTickCount() + 60'000;
  while (MsgWaitForMultipleObjects(1, &pi.hProcess, FALSE, 100, QS_ALLINPUT) != WAIT_OBJECT_0 &&
         GetTickCount() < deadline) {
    MSG m;
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&m);
      DispatchMessageW(&m);
    }
  }
  DWORD code = 0;
  GetExitCodeProcess(pi.hProcess, &code);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  result.exit_code = static_cast<int>(code);
  std::wstring wide_out = L"Z:" + Widen(out);
  for (auto& c : wide_out)
    if (c == L'/') c = L'\\';
  std::ifstream in(wide_out.c_str(), std::ios::binary);
  result.output.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  in.close();
  DeleteFileW(wide_out.c_str());
  return result;
}

unsigned long XWindowOf(HWND window) {
  return static_cast<unsigned long>(reinterpret_cast<ULONG_PTR>(GetPropW(window, L"__wine_x11_whole_window")));
}

std::vector<ShapeRect> XShapeOf(HWND window) {
  std::vector<ShapeRect> rects;
  const UnixResult r = RunUnix("xwininfo -shape -id " + std::to_string(XWindowOf(window)));
  // The bounding shape comes first: "Number of shape rectangles" lines are followed by lines holding
  // "-geometry WxH+X+Y" — but xwininfo prints only the extents; the rectangles come from xprop-free
  // parsing of "Bounding shape extents". Use the rectangle list when present.
  std::istringstream lines(r.output);
  std::string text;
  while (std::getline(lines, text)) {
    int w, h, x, y;
    if (std::sscanf(text.c_str(), " -geometry %dx%d+%d+%d", &w, &h, &x, &y) == 4) rects.push_back({x, y, w, h});
  }
  return rects;
}

void XMoveTo(int x, int y) {
  RunUnix("xdotool mousemove " + std::to_string(x) + " " + std::to_string(y));
  Settle();
}

void XClick(int x, int y, int button) {
  RunUnix("xdotool mousemove " + std::to_string(x) + " " + std::to_string(y) + " click " + std::to_string(button));
  Settle();
}

void XDrag(int from_x, int from_y, int to_x, int to_y, int button) {
  const std::string b = std::to_string(button);
  RunUnix("xdotool mousemove " + std::to_string(from_x) + " " + std::to_string(from_y) + " mousedown " + b +
          " sleep 0.2 mousemove " + std::to_string((from_x + to_x) / 2) + " " + std::to_string((from_y + to_y) / 2) +
          " sleep 0.2 mousemove " + std::to_string(to_x) + " " + std::to_string(to_y) + " sleep 0.2 mouseup " + b);
  Settle();
}

}  // namespace tarsel::test
