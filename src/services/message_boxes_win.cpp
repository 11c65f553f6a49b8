#include "services/message_boxes_win.h"

#include <commctrl.h>

#include "core/text/texts.h"
#include "platform_win/text.h"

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

void ShowInformation(std::string_view utf8) {
  const std::wstring text = Widen(utf8);
  const std::wstring title = Widen(kApplicationTitle);
  if (TaskDialogIndirectFn task_dialog = FindTaskDialog()) {
    TASKDIALOGCONFIG config = {};
    config.cbSize = sizeof config;
    config.hwndParent = BoxOwner();
    config.dwFlags = TDF_ALLOW_DIALOG_CANCELLATION;
    config.dwCommonButtons = TDCBF_OK_BUTTON;
    config.pszWindowTitle = title.c_str();
    config.pszContent = text.c_str();
    int button = 0;
    if (SUCCEEDED(task_dialog(&config, &button, nullptr, nullptr))) return;
  }
  MessageBoxW(BoxOwner(), text.c_str(), title.c_str(), MB_OK);
}

void ShowErrorBox(std::string_view text) {
  MessageBoxW(BoxOwner(), Widen(text).c_str(), Widen(kApplicationTitle).c_str(), MB_OK | MB_ICONSTOP);
}

}  // namespace tarsel
