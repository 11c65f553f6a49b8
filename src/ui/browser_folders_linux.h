// The folders under the user's XDG data and cache folders where the browsers keep their store. A home folder
// where one of them cannot be a folder (the variable names a file, the launcher's folder name is taken by a file,
// the folder is someone else's) must not stop the launcher: the engine's sandbox aborts the whole process when a
// folder it binds is not one, so this is settled before GTK or the engine read the XDG folders.
#pragma once

#include <optional>
#include <string>

namespace tarsel::ui {

struct BrowserFolders {
  // The store lasts from run to run (the login is remembered); otherwise it lasts this run only.
  bool lasting = true;
  // The folder that cannot be used and why, for the error box; nothing when all is well.
  std::optional<std::string> problem;
};

// Checks (and makes) the folders once per process; where an XDG base folder itself cannot be used, its variable
// is pointed at a folder of this run's own, removed when the program ends. Call it before gtk_init: GLib reads the
// XDG variables once, at its first use of them.
const BrowserFolders& PrepareBrowserFolders();

}  // namespace tarsel::ui
