#include "app/application_win.h"

#include <ole2.h>

#include "app/event_loop.h"
#include "app/exception_report.h"
#include "app/message_boxes_win.h"
#include "app/startup_trace.h"
#include "platform_win/win32_error.h"
#include "ui/browser_win/embedded_browser.h"

namespace tarsel {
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
  TARSEL_STARTUP_MARK("application object");
}

Application::~Application() {
  SetFallbackBoxOwner(nullptr);
  while (!owned_forms_.empty()) owned_forms_.pop_back();
  window_.reset();
  if (ole_initialized_) OleUninitialize();
  g_instance = nullptr;
}

void Application::Initialize() {
  // OLE is initialised when the object is made, before any window exists; nothing is left pending.
}

void Application::SetMainFormOnTaskBar(bool on) { main_form_on_taskbar_ = on; }

void Application::SetTitle(const std::wstring& title) { title_ = title; }

void Application::BecomeMainForm(ui::Form* form) {
  main_form_ = form;
  if (main_form_on_taskbar_) {
    // From here on the hidden window never takes activation; the main window carries the taskbar button.
    SetWindowLongPtrW(handle(), GWL_EXSTYLE, GetWindowLongPtrW(handle(), GWL_EXSTYLE) | WS_EX_NOACTIVATE);
  }
}

void Application::Run() {
  // A run whose end is asked for already (the old copy that has handed over to the new one) shows nothing: its
  // loop only fetches the quit.
  if (main_form_ && !quit_requested_) {
    STARTUPINFOW startup = {sizeof startup};
    GetStartupInfoW(&startup);
    const int show = (startup.dwFlags & STARTF_USESHOWWINDOW) ? startup.wShowWindow : SW_SHOWNORMAL;
    if (show == SW_SHOWMINNOACTIVE) {
      main_form_->ShowWithCommand(SW_SHOWMINNOACTIVE);
    } else if (show == SW_SHOWMAXIMIZED) {
      main_form_->ShowWithCommand(SW_SHOWMAXIMIZED);
    } else {
      main_form_->Show();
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
  try {
    // The browser that has the keyboard sees its keys first (Tab, accelerators), as any hosted control must.
    if (ui::EmbeddedBrowser::PreTranslateMessage(message)) return;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  } catch (...) {
    ReportException(std::current_exception());
  }
}

bool ServeWaitingEvents() {
  Application* app = Application::Instance();
  if (!app) return true;
  app->ProcessMessages();
  return !app->terminated();
}

void RequestQuit() {
  if (Application* app = Application::Instance()) app->Terminate();
}

}  // namespace tarsel
