#include "support/linux/progress_window_probe.h"

#include "platform_linux/glib_owners.h"

namespace tarsel::test {

GtkProgressBar* FindBar(GtkWidget* widget) {
  if (GTK_IS_PROGRESS_BAR(widget)) return GTK_PROGRESS_BAR(widget);
  if (!GTK_IS_CONTAINER(widget)) return nullptr;
  const GListOwner children(gtk_container_get_children(GTK_CONTAINER(widget)));
  for (GList* c = children.get(); c; c = c->next)
    if (GtkProgressBar* bar = FindBar(GTK_WIDGET(c->data))) return bar;
  return nullptr;
}
GtkLabel* FindLabel(GtkWidget* widget) {
  if (GTK_IS_LABEL(widget)) return GTK_LABEL(widget);
  if (!GTK_IS_CONTAINER(widget)) return nullptr;
  const GListOwner children(gtk_container_get_children(GTK_CONTAINER(widget)));
  for (GList* c = children.get(); c; c = c->next)
    if (GtkLabel* label = FindLabel(GTK_WIDGET(c->data))) return label;
  return nullptr;
}

GtkWindow* ProgressWindowOnScreen() {
  const GListOwner windows(gtk_window_list_toplevels());
  for (GList* w = windows.get(); w; w = w->next) {
    if (GTK_IS_MESSAGE_DIALOG(w->data) || !gtk_widget_get_mapped(GTK_WIDGET(w->data))) continue;
    if (FindBar(GTK_WIDGET(w->data))) return GTK_WINDOW(w->data);
  }
  return nullptr;
}

}  // namespace tarsel::test
