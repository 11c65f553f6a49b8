// When the login page moves the player on to the game: the one bridge between the login window and the game
// windows.
#pragma once

#include <string_view>

namespace tarsel {

// Every address the login browser is about to go to that holds this (case-sensitive, anywhere, the query
// included) moves the player on to a game window: the game's server list.
inline constexpr std::string_view kHandOffMarker = "server_list_pc";

bool IsHandOffAddress(std::string_view url);

// What becomes of a page's request for a new browser window (a targeted link, a script's window.open), where
// the platform's browser asks its host.
enum class NewWindowAction {
  kHandOff,               // the address holds the marker: a game window opens on it
  kOpenInDesktopBrowser,  // the player clicked for it (a "register" link): the desktop's own browser shows it
  kDrop,                  // a page opening windows on its own: nothing opens, so no page can flood the desktop
};
NewWindowAction DecideNewWindow(std::string_view url, bool requested_by_player);

}  // namespace tarsel
