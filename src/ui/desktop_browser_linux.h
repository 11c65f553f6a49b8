// Where an address goes that the player asked to see outside the launcher (a "register" or "forgot password"
// link that opens a new window): the desktop's default web browser, through GIO's default handler for the
// address's scheme.
#pragma once

#include <gtk/gtk.h>

#include <string>

namespace tarsel::ui {

// Opens `address` in the desktop's default browser, started for `parent`'s screen. Throws std::runtime_error
// with GIO's reason when no browser is set up or it cannot be started.
void OpenInDesktopBrowser(GtkWindow* parent, const std::string& address);

}  // namespace tarsel::ui
