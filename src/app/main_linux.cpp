// The entry sequence: the windows' class, the application object, its title, the login window (the main
// window), a hidden game window, then the main loop; the process ends with code 0 on every way out of the loop.
// "tarsel --version" prints the version the program was built as and ends.
#include <gtk/gtk.h>

#include <cstdio>
#include <cstring>

#include "core/text/texts.h"
#include "services/exception_report.h"
#include "services/startup_trace.h"
#include "shell/desktop_entry_linux.h"
#include "ui/browser_folders_linux.h"
#include "ui/form_linux/application.h"
#include "ui/game_window_linux.h"
#include "ui/login_window_linux.h"
#include "update/exe_version_linux.h"

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "--version") == 0) {
    std::printf("%s\n", tarsel::kOwnVersion);
    return 0;
  }
  // Docks and task bars match a running window to its desktop entry by the window's class on X11 and its
  // application id on Wayland. GTK takes them from the program's name, which would otherwise follow the file's
  // name, and the class from it with a capital unless it is set after gtk_init.
  TARSEL_STARTUP_MARK("entry");
  g_set_prgname(tarsel::kWindowClass);
  tarsel::ui::PrepareBrowserFolders();
  gtk_init(&argc, &argv);
  gdk_set_program_class(tarsel::kWindowClass);
  TARSEL_STARTUP_MARK("gtk");
  try {
    tarsel::ui::Application application;
    application.SetTitle(tarsel::kApplicationTitle);
    application.CreateForm(tarsel::ui::FormLogin);
    // A game window that is never shown: the ones the player sees are opened by the hand-off.
    application.CreateForm(tarsel::ui::FormMain);
    TARSEL_STARTUP_MARK("hidden game window");
    application.Run();
  } catch (...) {
    tarsel::ReportException(std::current_exception());
  }
  return 0;
}
