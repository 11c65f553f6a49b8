// GTK's message dialog as the program's boxes use it: modal, captioned, with or without an icon.
#pragma once

#include <gtk/gtk.h>

#include <string>

namespace tarsel {

enum class DialogIcon { kNone, kError, kQuestion };
enum class DialogButtons { kOk, kOkCancel };
// Where the dialog asks to open. A Wayland compositor places dialogs itself and hears no such wish.
enum class DialogPlace {
  kOnOwner,   // centred on its owner (on the screen when it has none)
  kOnScreen,  // centred on the screen, owner or not
};

// Shows the dialog owned by (transient for) `owner` and returns once the player has closed it: GTK_RESPONSE_OK for
// OK, anything else for Cancel or a dialog closed another way.
int RunMessageDialog(GtkWindow* owner, const std::string& caption, const std::string& text, DialogIcon icon,
                     DialogButtons buttons, DialogPlace place = DialogPlace::kOnOwner);

// The program's window that has the focus, or nullptr when none has.
GtkWindow* ActiveProgramWindow();

}  // namespace tarsel
