// The floor for the Linux launcher's start-up: the least a WebKitGTK program does to show the launcher's login page.
// One GTK window of the login window's size, undecorated and centred, holding one web view that loads the same
// page from the same host (http://$TARSEL_GAME_HOST/game/index.html), built with the same compiler and options.
// The launcher must do strictly more (its window's shape, the update check, the desktop entry, the hidden game
// window); what that costs is the distance to this. It ends when it is told to (SIGTERM) or its window is closed.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), "Bare web window");
  gtk_window_set_decorated(GTK_WINDOW(window), FALSE);
  gtk_window_set_default_size(GTK_WINDOW(window), 719, 418);
  gtk_window_set_position(GTK_WINDOW(window), GTK_WIN_POS_CENTER);
  GtkWidget* view = webkit_web_view_new();
  gtk_container_add(GTK_CONTAINER(window), view);
  const char* host = std::getenv("TARSEL_GAME_HOST");
  const std::string page = std::string("http://") + (host ? host : "127.0.0.1") + "/game/index.html";
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), page.c_str());
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
