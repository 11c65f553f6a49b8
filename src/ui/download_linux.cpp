#include "ui/download_linux.h"

#include <string>

#include "core/text/texts.h"
#include "platform_linux/glib_owners.h"
#include "services/signal_connections_linux.h"

namespace tarsel::ui {
namespace {

GtkWindow* WindowOf(WebKitDownload* download) {
  WebKitWebView* view = webkit_download_get_web_view(download);
  GtkWidget* top = view ? gtk_widget_get_toplevel(GTK_WIDGET(view)) : nullptr;
  return top && GTK_IS_WINDOW(top) ? GTK_WINDOW(top) : nullptr;
}

std::string DownloadFolder() {
  const char* folder = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD);
  return folder ? folder : g_get_home_dir();
}

// The file's own name only: a suggested name with folders in it ("../.profile") names no folder here.
std::string SuggestedName(const char* suggested) {
  const GStringOwner base(g_path_get_basename(suggested && *suggested ? suggested : "download"));
  const std::string name = base.get();
  return name == "." || name == ".." || name == "/" ? "download" : name;
}

gboolean DecideDestination(WebKitDownload* download, const char* suggested, gpointer) {
  return Guarded(TRUE, [&] {
    GtkWidget* dialog = gtk_file_chooser_dialog_new(kSaveDownloadCaption, WindowOf(download),
                                                    GTK_FILE_CHOOSER_ACTION_SAVE, "取消", GTK_RESPONSE_CANCEL,
                                                    "保存", GTK_RESPONSE_ACCEPT, nullptr);
    GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
    gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
    gtk_file_chooser_set_current_folder(chooser, DownloadFolder().c_str());
    gtk_file_chooser_set_current_name(chooser, SuggestedName(suggested).c_str());
    const int response = gtk_dialog_run(GTK_DIALOG(dialog));
    const GStringOwner uri(response == GTK_RESPONSE_ACCEPT ? gtk_file_chooser_get_uri(chooser) : nullptr);
    gtk_widget_destroy(dialog);
    if (uri) {
      webkit_download_set_allow_overwrite(download, TRUE);  // the dialog has asked about an existing file
      webkit_download_set_destination(download, uri.get());
    } else {
      webkit_download_cancel(download);
    }
    return TRUE;
  });
}

}  // namespace

void AskWhereToSave(WebKitDownload* download) {
  // A plain callback: the download may outlive the browser that started it.
  g_signal_connect(download, "decide-destination", G_CALLBACK(DecideDestination), nullptr);
}

}  // namespace tarsel::ui
