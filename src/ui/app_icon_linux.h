// The launcher's icon as GTK shows it: the 32 x 32 picture the Windows icon holds, carried in the bundle as PNG.
#pragma once

#include <gdk-pixbuf/gdk-pixbuf.h>

#include "platform_linux/gobject_ptr.h"

namespace tarsel::ui {

// Decoded by the program's own PNG decoder, as the skins are. Throws when the bundle lacks it or it does not
// decode.
GObjectPtr<GdkPixbuf> ApplicationIcon();

}  // namespace tarsel::ui
