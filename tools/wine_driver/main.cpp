// demo_driver: what tools/run.sh cannot do from outside Wine.
//
//   demo_driver wait-login <seconds>     waits for the login window to show; prints where it is, where its
//                                        close hot spot lies on the screen, and the process behind it
//   demo_driver wait-dialog <seconds>    waits for a box captioned with the application title; prints its text
//   demo_driver answer-dialog <seconds>  the same, then presses its OK button
//   demo_driver wait-gone <seconds>      waits until no login window exists any more (the launcher has ended)
//   demo_driver file-version <path>      prints the fixed file version of an executable
//
// <seconds> 0 waits without limit. Exit code 0 when the awaited thing happened, 1 when the time ran out,
// 2 for a usage error.
#include <windows.h>

#include <cwchar>
#include <string>
#include <string_view>

#include "core/display/dpi_scale.h"
#include "core/layout/login_layout.h"
#include "core/text/texts.h"
#include "launcher_windows.h"
#include "platform_win/files.h"
#include "platform_win/text.h"
#include "platform_win/window_dpi.h"
#include "support/win/dialog_answerer.h"
#include "update/exe_version_win.h"

namespace {

using tarsel::demo::WaitFor;

constexpr wchar_t kLoginWindowClass[] = L"TFormLogin";
constexpr int kTimedOut = 1;
constexpr int kUsage = 2;

// UTF-8 bytes, unchanged, to whatever file the caller redirected standard output to.
void Print(std::wstring_view text) {
  const std::string bytes = tarsel::Narrow(text) + "\n";
  DWORD written = 0;
  WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

HWND VisibleLoginWindow() {
  HWND window = tarsel::demo::FindLauncherWindow(kLoginWindowClass);
  return window && IsWindowVisible(window) ? window : nullptr;
}

int WaitLogin(double seconds) {
  HWND window = nullptr;
  if (!WaitFor([&] { return (window = VisibleLoginWindow()) != nullptr; }, seconds)) {
    Print(L"no login window showed");
    return kTimedOut;
  }
  RECT at = {};
  GetWindowRect(window, &at);
  // The window is laid out at its monitor's density, its hot spot with it.
  const auto hot_spot = tarsel::display::ScaleRect(tarsel::layout::kLoginCloseHotSpot, tarsel::WindowDpi(window));
  const long hot_x = at.left + (hot_spot.left + hot_spot.right) / 2;
  const long hot_y = at.top + (hot_spot.top + hot_spot.bottom) / 2;
  Print(L"login window shown at " + std::to_wstring(at.left) + L"," + std::to_wstring(at.top) + L", " +
        std::to_wstring(at.right - at.left) + L"x" + std::to_wstring(at.bottom - at.top) + L"; close hot spot at " +
        std::to_wstring(hot_x) + L"," + std::to_wstring(hot_y));

  const auto process = tarsel::demo::ProcessOf(window);
  std::wstring about = L"launcher process " + std::to_wstring(process.id) + L", started as " +
                       (process.image_path.empty() ? L"(unknown)" : process.image_path);
  if (!process.image_path.empty() && tarsel::FileExists(process.image_path))
    about += L", file version " + tarsel::Widen(tarsel::FileVersionOf(process.image_path));
  else if (!process.image_path.empty())
    about += L" (that file has since moved)";
  Print(about);
  if (const auto line = tarsel::demo::CommandLineOf(process.id); !line.empty()) Print(L"its command line: " + line);
  return 0;
}

int WaitDialog(double seconds, bool press_ok) {
  HWND dialog = nullptr;
  const auto found = [&] {
    const auto dialogs = tarsel::test::FindDialogs(tarsel::Widen(tarsel::kApplicationTitle));
    dialog = dialogs.empty() ? nullptr : dialogs.front();
    return dialog != nullptr;
  };
  if (!WaitFor(found, seconds)) {
    Print(L"no box showed");
    return kTimedOut;
  }
  std::wstring said;
  for (const auto& text : tarsel::test::DialogTexts(dialog)) said += (said.empty() ? L"" : L" / ") + text;
  Print(std::wstring(L"box \"") + tarsel::Widen(tarsel::kApplicationTitle) + L"\" says: " + said);
  if (press_ok) {
    tarsel::test::PressDialogButton(dialog, IDOK);
    Print(L"pressed OK");
  }
  return 0;
}

int WaitGone(double seconds) {
  if (!WaitFor([] { return tarsel::demo::FindLauncherWindow(kLoginWindowClass) == nullptr; }, seconds)) {
    Print(L"the launcher still runs");
    return kTimedOut;
  }
  return 0;
}

int Usage() {
  Print(L"usage: demo_driver wait-login|wait-dialog|answer-dialog|wait-gone <seconds> | file-version <path>");
  return kUsage;
}

int Run(int argc, wchar_t** argv) {
  if (argc != 3) return Usage();
  const std::wstring command = argv[1];
  if (command == L"file-version") {
    Print(tarsel::Widen(tarsel::FileVersionOf(argv[2])));
    return 0;
  }
  wchar_t* end = nullptr;
  const double seconds = std::wcstod(argv[2], &end);
  if (end == argv[2] || *end != L'\0' || seconds < 0) return Usage();
  if (command == L"wait-login") return WaitLogin(seconds);
  if (command == L"wait-dialog") return WaitDialog(seconds, false);
  if (command == L"answer-dialog") return WaitDialog(seconds, true);
  if (command == L"wait-gone") return WaitGone(seconds);
  return Usage();
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  try {
    return Run(argc, argv);
  } catch (...) {
    Print(L"demo_driver: unexpected failure");
    return kUsage + 1;
  }
}
