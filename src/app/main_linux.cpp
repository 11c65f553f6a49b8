// The entry sequence: the application object, its title, the login window (the main window), a hidden game
// window, then the main loop; the process ends with code 0 on every way out of the loop.
// "tarsel --version" prints the version the program was built as and ends.
#include <gtk/gtk.h>

#include <cstdio>
#include <cstring>

#include "app/application_linux.h"
#include "app/exception_report.h"
#include "core/text/texts.h"
#include "ui/game_window_linux.h"
#include "ui/login_window_linux.h"
#include "update/exe_version_linux.h"

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "--version") == 0) {
    std::printf("%s\n", tarsel::kOwnVersion);
    return 0;
  }
  gtk_init(&argc, &argv);
  try {
    tarsel::Application application;
    application.SetTitle(tarsel::kApplicationTitle);
    application.CreateForm(tarsel::ui::FormLogin);
    // A game window that is never shown: the ones the player sees are opened by the hand-off.
    application.CreateForm(tarsel::ui::FormMain);
    application.Run();
  } catch (...) {
    tarsel::ReportException(std::current_exception());
  }
  return 0;
}
