// The launcher's progress window (the update check's, the download's) as an in-process test finds it among the
// program's windows.
#pragma once

#include <gtk/gtk.h>

namespace tarsel::test {

// Its progress bar and its line of text, when `widget` holds them.
GtkProgressBar* FindBar(GtkWidget* widget);
GtkLabel* FindLabel(GtkWidget* widget);

// The progress window on the screen: a window of its own (no message dialog) with a bar; none when none is mapped.
GtkWindow* ProgressWindowOnScreen();

}  // namespace tarsel::test
