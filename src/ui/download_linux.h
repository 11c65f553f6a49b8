// A download the player asked for: the save dialog, opened in the user's download folder with the name the site
// suggests; the file is written only where the player chose, and nothing is written when the player cancels.
#pragma once

#include <webkit2/webkit2.h>

namespace tarsel::ui {

// Answers the download's question where to save with the save dialog; a download without an answer is
// cancelled.
void AskWhereToSave(WebKitDownload* download);

}  // namespace tarsel::ui
