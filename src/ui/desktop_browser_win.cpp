#include "ui/desktop_browser_win.h"

#include <shellapi.h>

#include <utility>

#include "platform_win/win32_error.h"

namespace tarsel::ui {
namespace {

DesktopBrowserStandIn::Opener& CurrentOpener() {
  static DesktopBrowserStandIn::Opener opener = &OpenWithShell;
  return opener;
}

}  // namespace

void OpenInDesktopBrowser(HWND owner, const std::wstring& address) {
  // Copied: an opener that puts another in its place must not end its own call.
  const DesktopBrowserStandIn::Opener opener = CurrentOpener();
  opener(owner, address);
}

void OpenWithShell(HWND owner, const std::wstring& address) {
  const HINSTANCE result = ShellExecuteW(owner, L"open", address.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
  // Up to 32 is one of the shell's failures; it leaves the system's error of it as the thread's last error.
  if (reinterpret_cast<INT_PTR>(result) <= 32) ThrowLastError("ShellExecuteW");
}

DesktopBrowserStandIn::DesktopBrowserStandIn(Opener opener)
    : previous_(std::exchange(CurrentOpener(), std::move(opener))) {}

DesktopBrowserStandIn::~DesktopBrowserStandIn() { CurrentOpener() = std::move(previous_); }

}  // namespace tarsel::ui
