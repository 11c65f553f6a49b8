#include "services/message_dialog_linux.h"

#include "platform_linux/glib_owners.h"
#include "platform_linux/gobject_ptr.h"

namespace tarsel {
namespace {

GtkMessageType MessageType(DialogIcon icon) {
  switch (icon) {
    case DialogIcon::kError:
      return GTK_MESSAGE_ERROR;
    case DialogIcon::kQuestion:
      return GTK_MESSAGE_QUESTION;
    case DialogIcon::kNone:
      break;
  }
  return GTK_MESSAGE_OTHER;
}

const char* IconName(DialogIcon icon) {
  switch (icon) {
    case DialogIcon::kError:
      return "dialog-error";
    case DialogIcon::kQuestion:
      return "dialog-question";
    case DialogIcon::kNone:
      break;
  }
  return nullptr;
}

}  // namespace

int RunMessageDialog(GtkWindow* owner, const std::string& caption, const std::string& text, DialogIcon icon,
                     DialogButtons buttons, DialogPlace place) {
  // The toplevel list owns the dialog; the reference taken here keeps it until it has been destroyed.
  const auto dialog = GObjectPtr<GtkWidget>::Retain(gtk_message_dialog_new(
      owner, GtkDialogFlags(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT), MessageType(icon),
      buttons == DialogButtons::kOk ? GTK_BUTTONS_OK : GTK_BUTTONS_OK_CANCEL, "%s", text.c_str()));
  GtkWindow* window = GTK_WINDOW(dialog.get());
  gtk_window_set_title(window, caption.c_str());
  gtk_window_set_position(window, owner && place == DialogPlace::kOnOwner ? GTK_WIN_POS_CENTER_ON_PARENT
                                                                          : GTK_WIN_POS_CENTER);
  gtk_dialog_set_default_response(GTK_DIALOG(window), GTK_RESPONSE_OK);
  if (const char* name = IconName(icon)) {
    // GTK 3's message dialogs show no icon of their own; the boxes of this program carry one as they always have.
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    GtkWidget* image = gtk_image_new_from_icon_name(name, GTK_ICON_SIZE_DIALOG);
    gtk_message_dialog_set_image(GTK_MESSAGE_DIALOG(window), image);
    G_GNUC_END_IGNORE_DEPRECATIONS
    gtk_widget_show(image);
    // Giving the dialog a picture made it a dialog of no type; it says what it is again.
    g_object_set(dialog.get(), "message-type", MessageType(icon), nullptr);
  }
  const int response = gtk_dialog_run(GTK_DIALOG(window));
  gtk_widget_destroy(dialog.get());
  return response;
}

GtkWindow* ActiveProgramWindow() {
  const GListOwner windows(gtk_window_list_toplevels());
  for (GList* item = windows.get(); item; item = item->next) {
    GtkWindow* window = GTK_WINDOW(item->data);
    if (gtk_window_is_active(window)) return window;
  }
  return nullptr;
}

}  // namespace tarsel
