// Where an address goes that the player asked to see outside the launcher (a "register" or "forgot password"
// link that opens a new window, a top-up link in the game): the desktop's default web browser, through the
// shell's "open" verb.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

namespace tarsel::ui {

// Opens `address` in the desktop's default browser; `owner` owns whatever the shell shows on the way. Throws
// Win32Error when the shell cannot (no browser set up for the scheme, or it would not start).
void OpenInDesktopBrowser(HWND owner, const std::wstring& address);

// The shell's way, which OpenInDesktopBrowser takes unless a stand-in is in place: ShellExecuteW with the "open"
// verb and the address alone (no parameters, no folder), so a page gets nothing else onto the browser's command
// line.
void OpenWithShell(HWND owner, const std::wstring& address);

// Puts `opener` in the shell's place for as long as it lives, and the one before it back afterwards: a test's
// recorder, so that no test run starts the machine's browser.
class DesktopBrowserStandIn {
 public:
  using Opener = std::function<void(HWND owner, const std::wstring& address)>;
  explicit DesktopBrowserStandIn(Opener opener);
  ~DesktopBrowserStandIn();
  DesktopBrowserStandIn(const DesktopBrowserStandIn&) = delete;
  DesktopBrowserStandIn& operator=(const DesktopBrowserStandIn&) = delete;

 private:
  Opener previous_;
};

}  // namespace tarsel::ui
