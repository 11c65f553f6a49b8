// The two boxes in which the program speaks to the player.
#pragma once

#include <windows.h>

#include <string>

namespace tarsel {

// The information box: `text`, the application title as caption, one OK button, centred on the screen;
// returns when the player closes it. A task dialog without icon where the system has them (common
// controls 6), a message box otherwise.
void ShowInformation(const std::wstring& text);

// The error box: a system message box with the application title, the stop icon and one OK button,
// owned by the active window or, when none is active, by the application's hidden window.
void ShowErrorBox(const std::wstring& text);

// The window that owns a box when no window of the program is active (the application's hidden window).
void SetFallbackBoxOwner(HWND owner);

}  // namespace tarsel
