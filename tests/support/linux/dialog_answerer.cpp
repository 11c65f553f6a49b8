#include "support/linux/dialog_answerer.h"

#include "platform_linux/glib_owners.h"

namespace tarsel::test {
namespace {

constexpr char kAnsweredMark[] = "tarsel-test-answered";

void CollectButtons(GtkWidget* widget, GtkDialog* dialog, std::vector<int>* responses) {
  if (GTK_IS_BUTTON(widget)) {
    const int response = gtk_dialog_get_response_for_widget(dialog, widget);
    if (response != GTK_RESPONSE_NONE && gtk_widget_get_visible(widget)) responses->push_back(response);
    return;
  }
  if (GTK_IS_CONTAINER(widget)) {
    const GListOwner children(gtk_container_get_children(GTK_CONTAINER(widget)));
    for (GList* c = children.get(); c; c = c->next) CollectButtons(GTK_WIDGET(c->data), dialog, responses);
  }
}

}  // namespace

AnsweredDialog InspectDialog(GtkMessageDialog* dialog) {
  AnsweredDialog seen;
  const char* title = gtk_window_get_title(GTK_WINDOW(dialog));
  seen.caption = title ? title : "";
  gchar* raw_text = nullptr;
  g_object_get(dialog, "text", &raw_text, "message-type", &seen.type, nullptr);
  const GStringOwner text(raw_text);
  seen.text = text ? text.get() : "";
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  GtkWidget* image = gtk_message_dialog_get_image(dialog);
  G_GNUC_END_IGNORE_DEPRECATIONS
  if (image && GTK_IS_IMAGE(image) && gtk_widget_get_visible(image) &&
      gtk_image_get_storage_type(GTK_IMAGE(image)) == GTK_IMAGE_ICON_NAME) {
    const gchar* name = nullptr;
    gtk_image_get_icon_name(GTK_IMAGE(image), &name, nullptr);
    seen.icon = name ? name : "";
  }
  CollectButtons(GTK_WIDGET(dialog), GTK_DIALOG(dialog), &seen.responses);
  seen.owner = gtk_window_get_transient_for(GTK_WINDOW(dialog));
  seen.modal = gtk_window_get_modal(GTK_WINDOW(dialog));
  if (GdkWindow* window = gtk_widget_get_window(GTK_WIDGET(dialog)); window && gtk_widget_get_mapped(GTK_WIDGET(dialog))) {
    int x = 0, y = 0;
    gdk_window_get_origin(window, &x, &y);
    seen.on_screen = {x, y, x + gdk_window_get_width(window), y + gdk_window_get_height(window)};
  }
  return seen;
}

std::vector<GtkMessageDialog*> FindDialogs(const std::string& caption) {
  std::vector<GtkMessageDialog*> found;
  const GListOwner windows(gtk_window_list_toplevels());
  for (GList* w = windows.get(); w; w = w->next) {
    if (!GTK_IS_MESSAGE_DIALOG(w->data) || !gtk_widget_get_visible(GTK_WIDGET(w->data))) continue;
    const char* title = gtk_window_get_title(GTK_WINDOW(w->data));
    if (title && caption == title) found.push_back(GTK_MESSAGE_DIALOG(w->data));
  }
  return found;
}

DialogAnswerer::DialogAnswerer(std::string caption, int response)
    : caption_(std::move(caption)), response_(response), source_(g_timeout_add(20, &DialogAnswerer::Look, this)) {}

DialogAnswerer::~DialogAnswerer() { g_source_remove(source_); }

gboolean DialogAnswerer::Look(gpointer self_pointer) {
  auto* self = static_cast<DialogAnswerer*>(self_pointer);
  for (GtkMessageDialog* dialog : FindDialogs(self->caption_)) {
    if (g_object_get_data(G_OBJECT(dialog), kAnsweredMark)) continue;
    // Answered only once it is on the screen, as a player sees it before pressing.
    if (!gtk_widget_get_mapped(GTK_WIDGET(dialog))) continue;
    g_object_set_data(G_OBJECT(dialog), kAnsweredMark, GINT_TO_POINTER(1));
    self->answered_.push_back(InspectDialog(dialog));
    gtk_dialog_response(GTK_DIALOG(dialog), self->response_);
  }
  return G_SOURCE_CONTINUE;
}

}  // namespace tarsel::test
