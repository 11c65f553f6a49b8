// The launcher's icon as GTK shows it on its windows: the emblem at each size a window manager draws a window's
// icon at (16 to 128 pixels), carried in the bundle as PNG. Larger sizes reach docks through the icon theme.
#pragma once

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <vector>

#include "platform_linux/gobject_ptr.h"

namespace tarsel::ui {

// The 32 x 32 picture first (the Windows icon's pixels), then the other sizes up to 128. Decoded by the
// program's own PNG decoder, as the skins are. Throws when the bundle lacks one or it does not decode.
std::vector<GObjectPtr<GdkPixbuf>> ApplicationIcons();

}  // namespace tarsel::ui
