#include "ui/desktop_browser_linux.h"

#include <stdexcept>

#include "platform_linux/glib_owners.h"

namespace tarsel::ui {

void OpenInDesktopBrowser(GtkWindow* parent, const std::string& address) {
  GError* raw_error = nullptr;
  const gboolean opened = gtk_show_uri_on_window(parent, address.c_str(), GDK_CURRENT_TIME, &raw_error);
  const GErrorOwner error(raw_error);
  if (!opened) throw std::runtime_error(error ? error->message : "the desktop's browser did not start");
}

}  // namespace tarsel::ui
