// The two boxes in which the program speaks to the player, one implementation per platform.
#pragma once

#include <string_view>

namespace tarsel {

// The information box: `text` (UTF-8), the application title as caption, no icon, one OK button; returns when
// the player closes it.
void ShowInformation(std::string_view text);

// The error box: the application title as caption, the error icon and one OK button, owned by the active
// window of the program (or, when none is active, by none of the player's windows).
void ShowErrorBox(std::string_view text);

}  // namespace tarsel
