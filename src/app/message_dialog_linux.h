// GTK's message dialog as the program's boxes use it: modal, captioned, with or without an icon.
#pragma once

#include <gtk/gtk.h>

#include <string>

namespace tarsel {

enum class DialogIcon { kNone, kError, kQuestion };
enum class DialogButtons { kOk, kOkCancel };

// Shows the dialog owned by `owner` (centred on it; with none, centred on the screen) and returns once the player
// has closed it: GTK_RESPONSE_OK for OK, anything else for Cancel or a dialog closed another way.
int RunMessageDialog(GtkWindow* owner, const std::string& caption, const std::string& text, DialogIcon icon,
                     DialogButtons buttons);

// The program's window that has the focus, or nullptr when none has.
GtkWindow* ActiveProgramWindow();

}  // namespace tarsel
