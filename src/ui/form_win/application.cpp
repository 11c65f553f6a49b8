#include "ui/form_win/application.h"

#include <ole2.h>

#include "platform_win/win32_error.h"
#include "services/exception_report.h"
#include "services/message_boxes_win.h"
#include "services/startup_trace.h"
#include "ui/browser_win/embedded_browser.h"

namespace tarsel::ui {
namespace {

Application* g_instance = nullptr;
constexpr wchar_t kHiddenWindowClass[] = L"TApplication";

LRESULT CALLBACK HiddenWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  return DefWindowProcW(window, message, wparam, lparam);
}

}  // namespace

Application* Application::Instance() { return g_instance; }

Application::Application() {
  g_instance = this;
  ole_initialized_ = SUCCEEDED(OleInitialize(nullptr));
  TARSEL_STARTUP_MARK("ole");
  HINSTANCE instance = GetModuleHandleW(nullptr);
  icon_ = LoadIconW(instance, L"MAINICON");

  WNDCLASSEXW wc = {sizeof wc};
  wc.lpfnWndProc = HiddenWindowProc;
  wc.hInstance = instance;
  wc.hIcon = icon_;
  wc.lpszClassName = kHiddenWindowClass;
  RegisterClassExW(&wc);
  // Never shown: it owns the boxes shown while no window of the program is active.
  window_.reset(CreateWindowExW(WS_EX_TOOLWINDOW, kHiddenWindowClass, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                                instance, nullptr));
  if (!window_) ThrowLastError("CreateWindowExW");
  SetFallbackBoxOwner(window_.get());
  SetEventLoop(this);
  TARSEL_STARTUP_MARK("application object");
}

Application::~Application() {
  SetFallbackBoxOwner(nullptr);
  forms_.Clear();
  window_.reset();
  if (ole_initialized_) OleUninitialize();
  SetEventLoop(nullptr);
  g_instance = nullptr;
}

void Application::Initialize() {
  // OLE is initialised when the object is made, before any window exists; nothing is left pending.
}

void Application::SetMainFormOnTaskBar(bool on) { main_form_on_taskbar_ = on; }

void Application::SetTitle(const std::wstring& title) { title_ = title; }

void Application::BecomeMainForm(Form*) {
  if (main_form_on_taskbar_) {
    // From here on the hidden window never takes activation; the main window carries the taskbar button.
    SetWindowLongPtrW(handle(), GWL_EXSTYLE, GetWindowLongPtrW(handle(), GWL_EXSTYLE) | WS_EX_NOACTIVATE);
  }
}

void Application::Run() {
  // A run whose end is asked for already (the old copy that has handed over to the new one) shows nothing: its
  // loop only fetches the quit.
  Form* main_form = forms_.main();
  if (main_form && !quit_requested_) {
    STARTUPINFOW startup = {sizeof startup};
    GetStartupInfoW(&startup);
    const int show = (startup.dwFlags & STARTF_USESHOWWINDOW) ? startup.wShowWindow : SW_SHOWNORMAL;
    if (show == SW_SHOWMINNOACTIVE) {
      main_form->ShowWithCommand(SW_SHOWMINNOACTIVE);
    } else if (show == SW_SHOWMAXIMIZED) {
      main_form->ShowWithCommand(SW_SHOWMAXIMIZED);
    } else {
      main_form->Show();
    }
    TARSEL_STARTUP_MARK("shown");
  }
  while (!terminated_) {
    MSG message;
    const BOOL got = GetMessageW(&message, nullptr, 0, 0);
    if (got == 0 || got == -1) {
      terminated_ = true;
      break;
    }
    Deliver(message);
  }
}

void Application::Terminate() {
  quit_requested_ = true;
  PostQuitMessage(0);
}

void Application::ProcessMessages() {
  MSG message;
  while (!terminated_ && PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      terminated_ = true;
      break;
    }
    Deliver(message);
  }
}

void Application::Deliver(MSG& message) {
  Guarded([&] {
    // The browser that has the keyboard sees its keys first (Tab, accelerators), as any hosted control must.
    if (EmbeddedBrowser::PreTranslateMessage(message)) return;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  });
}

}  // namespace tarsel::ui
