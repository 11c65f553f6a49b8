#include <gtk/gtk.h>

#include "core/text/texts.h"
#include "platform_linux/gobject_ptr.h"
#include "services/progress_window.h"
#include "services/signal_connections_linux.h"

namespace tarsel {

struct ProgressWindow::Parts {
  GObjectPtr<GtkWidget> window;
  GtkWidget* figures = nullptr;  // owned by the window
  GtkWidget* bar = nullptr;
  std::function<void()> on_close;
  SignalConnections signals;  // after the window it connects to
};

ProgressWindow::ProgressWindow(std::function<void()> on_close) : parts_(std::make_unique<Parts>()) {
  parts_->on_close = std::move(on_close);
  // A toplevel holds a reference of GTK's own until it is destroyed; ours keeps the object until then.
  parts_->window = GObjectPtr<GtkWidget>::Retain(gtk_window_new(GTK_WINDOW_TOPLEVEL));
  GtkWindow* window = GTK_WINDOW(parts_->window.get());
  gtk_window_set_title(window, kApplicationTitle);
  gtk_window_set_type_hint(window, GDK_WINDOW_TYPE_HINT_DIALOG);
  // Tells it from the boxes, which share its caption, for window managers (and tests) that tell windows apart.
  gtk_window_set_role(window, kProgressWindowRole);
  gtk_window_set_resizable(window, FALSE);
  gtk_window_set_position(window, GTK_WIN_POS_CENTER);
  gtk_container_set_border_width(GTK_CONTAINER(window), 16);
  GtkWidget* column = gtk_box_new(GTK_ORIENTATION_VERTICAL, 10);
  parts_->figures = gtk_label_new("");
  gtk_label_set_xalign(GTK_LABEL(parts_->figures), 0);
  parts_->bar = gtk_progress_bar_new();
  gtk_widget_set_size_request(parts_->bar, 320, -1);
  gtk_container_add(GTK_CONTAINER(column), parts_->figures);
  gtk_container_add(GTK_CONTAINER(column), parts_->bar);
  gtk_container_add(GTK_CONTAINER(window), column);
  // Closing is a wish to quit, not to hide the download: the window stays until the transfer has ended.
  parts_->signals.Connect<gboolean(GdkEvent*)>(
      window, "delete-event",
      [parts = parts_.get()](GdkEvent*) -> gboolean {
        parts->on_close();
        return TRUE;
      },
      TRUE);
  gtk_widget_show_all(GTK_WIDGET(window));
}

ProgressWindow::~ProgressWindow() {
  parts_->signals.DisconnectAll();
  gtk_widget_destroy(parts_->window.get());
}

void ProgressWindow::Show(const std::string& figures, std::optional<double> fraction) {
  gtk_label_set_text(GTK_LABEL(parts_->figures), figures.c_str());
  if (fraction) {
    gtk_progress_bar_set_fraction(GTK_PROGRESS_BAR(parts_->bar), *fraction);
  } else {
    gtk_progress_bar_pulse(GTK_PROGRESS_BAR(parts_->bar));
  }
}

}  // namespace tarsel
