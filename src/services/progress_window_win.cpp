// A plain window rather than a task dialog: a task dialog runs a modal loop of its own, and the download runs in
// the launcher's, serving the windows between its waits.
#include <windows.h>

#include <commctrl.h>

#include "core/text/texts.h"
#include "platform_win/text.h"
#include "platform_win/unique_handle.h"
#include "services/progress_window.h"

namespace tarsel {
namespace {

constexpr wchar_t kClassName[] = L"TarselDownloadProgress";
constexpr int kClientWidth = 360;
constexpr int kClientHeight = 96;
constexpr int kMargin = 16;
constexpr int kBarRange = 1000;

HINSTANCE ThisModule() {
  HMODULE module = nullptr;
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT, kClassName,
                     &module);
  return module;
}

}  // namespace

struct ProgressWindow::Parts {
  UniqueWindow window;
  HWND figures = nullptr;  // children, destroyed with the window
  HWND bar = nullptr;
  bool marquee = false;
  std::function<void()> on_close;

  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_NCCREATE)
      SetWindowLongPtrW(window, GWLP_USERDATA,
                        reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(lparam)->lpCreateParams));
    auto* parts = reinterpret_cast<Parts*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (message == WM_CLOSE) {
      // Closing is a wish to quit, not to hide the download: the window stays until the transfer has ended.
      try {
        if (parts && parts->on_close) parts->on_close();
      } catch (...) {
      }
      return 0;
    }
    if (message == WM_NCDESTROY) SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    return DefWindowProcW(window, message, wparam, lparam);
  }
};

ProgressWindow::ProgressWindow(std::function<void()> on_close) : parts_(std::make_unique<Parts>()) {
  parts_->on_close = std::move(on_close);
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_PROGRESS_CLASS};
  InitCommonControlsEx(&controls);
  static const ATOM registered = [] {
    WNDCLASSEXW window_class = {};
    window_class.cbSize = sizeof window_class;
    window_class.lpfnWndProc = &Parts::WindowProc;
    window_class.hInstance = ThisModule();
    window_class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    window_class.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    window_class.lpszClassName = kClassName;
    return RegisterClassExW(&window_class);
  }();
  (void)registered;
  const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
  RECT frame{0, 0, kClientWidth, kClientHeight};
  AdjustWindowRectEx(&frame, style, FALSE, WS_EX_DLGMODALFRAME);
  const int width = frame.right - frame.left;
  const int height = frame.bottom - frame.top;
  RECT work{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  parts_->window = UniqueWindow(CreateWindowExW(
      WS_EX_DLGMODALFRAME | WS_EX_APPWINDOW, kClassName, Widen(kApplicationTitle).c_str(), style,
      work.left + (work.right - work.left - width) / 2, work.top + (work.bottom - work.top - height) / 2, width,
      height, nullptr, nullptr, ThisModule(), parts_.get()));
  HWND window = parts_->window.get();
  if (!window) return;
  const auto font = reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT));
  parts_->figures = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE | SS_LEFT, kMargin, kMargin,
                                    kClientWidth - 2 * kMargin, 20, window, nullptr, ThisModule(), nullptr);
  SendMessageW(parts_->figures, WM_SETFONT, font, FALSE);
  parts_->bar = CreateWindowExW(0, PROGRESS_CLASSW, L"", WS_CHILD | WS_VISIBLE, kMargin, kMargin + 32,
                                kClientWidth - 2 * kMargin, 20, window, nullptr, ThisModule(), nullptr);
  SendMessageW(parts_->bar, PBM_SETRANGE32, 0, kBarRange);
}

ProgressWindow::~ProgressWindow() = default;

void ProgressWindow::Show(const std::string& figures, std::optional<double> fraction) {
  if (!parts_->window) return;
  SetWindowTextW(parts_->figures, Widen(figures).c_str());
  const bool marquee = !fraction;
  if (marquee != parts_->marquee) {
    const LONG_PTR style = GetWindowLongPtrW(parts_->bar, GWL_STYLE);
    SetWindowLongPtrW(parts_->bar, GWL_STYLE, marquee ? style | PBS_MARQUEE : style & ~LONG_PTR{PBS_MARQUEE});
    SendMessageW(parts_->bar, PBM_SETMARQUEE, marquee ? TRUE : FALSE, 0);
    parts_->marquee = marquee;
  }
  if (fraction) SendMessageW(parts_->bar, PBM_SETPOS, static_cast<WPARAM>(*fraction * kBarRange), 0);
  // Shown with its first figures, never empty.
  if (!IsWindowVisible(parts_->window.get())) {
    ShowWindow(parts_->window.get(), SW_SHOWNORMAL);
    UpdateWindow(parts_->window.get());
  }
}

}  // namespace tarsel
