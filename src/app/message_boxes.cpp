#include "app/message_boxes.h"

#include <commctrl.h>

#include "app/app_title.h"
#include "app/exception_report.h"
#include "core/text/error_text.h"
#include "platform/text.h"

namespace tarsel {
namespace {

HWND g_fallback_owner = nullptr;

HWND BoxOwner() {
  HWND active = GetActiveWindow();
  return active ? active : g_fallback_owner;
}

using TaskDialogIndirectFn = HRESULT(WINAPI*)(const TASKDIALOGCONFIG*, int*, int*, BOOL*);

// Task dialogs exist only in common controls 6, which the manifest asks for; older systems lack the
// export, and then the message box stands in.
TaskDialogIndirectFn FindTaskDialog() {
  static const TaskDialogIndirectFn fn = [] {
    HMODULE comctl = LoadLibraryW(L"comctl32.dll");  // kept for the process's life
    return comctl ? reinterpret_cast<TaskDialogIndirectFn>(
                        reinterpret_cast<void*>(GetProcAddress(comctl, "TaskDialogIndirect")))
                  : nullptr;
  }();
  return fn;
}

}  // namespace

void SetFallbackBoxOwner(HWND owner) { g_fallback_owner = owner; }

void ShowInformation(const std::wstring& text) {
  if (TaskDialogIndirectFn task_dialog = FindTaskDialog()) {
    TASKDIALOGCONFIG config = {};
    config.cbSize = sizeof config;
    config.hwndParent = BoxOwner();
    config.dwFlags = TDF_ALLOW_DIALOG_CANCELLATION;
    config.dwCommonButtons = TDCBF_OK_BUTTON;
    config.pszWindowTitle = kApplicationTitle;
    config.pszContent = text.c_str();
    int button = 0;
    if (SUCCEEDED(task_dialog(&config, &button, nullptr, nullptr))) return;
  }
  MessageBoxW(BoxOwner(), text.c_str(), kApplicationTitle, MB_OK);
}

void ShowErrorBox(const std::wstring& text) {
  MessageBoxW(BoxOwner(), text.c_str(), kApplicationTitle, MB_OK | MB_ICONSTOP);
}

void ReportException(std::exception_ptr error) noexcept {
  try {
    ShowErrorBox(Widen(ErrorBoxText(error)));
  } catch (...) {
    // Nothing is left to tell the player with: the program goes on.
  }
}

}  // namespace tarsel
