// When the login page moves the player on to the game: the one bridge between the login window and the game
// windows, and what becomes of a page's requests for new windows.
#pragma once

#include <span>
#include <string_view>

#include "core/browser/web_address.h"

namespace tarsel {

// An address the login browser is about to go to that holds this (case-sensitive, anywhere before the fragment)
// moves the player on to a game window: the game's server list.
inline constexpr std::string_view kHandOffMarker = "server_list_pc";

// True when `url` holds the marker and leads to the game site: scheme http or https, and the host and port it
// reaches among `game_site_hosts`. A page of another host (a frame, an advert, a data: or javascript: address)
// cannot put its own page in the game window, the launcher's trusted chrome, however it spells the marker.
bool IsHandOffAddress(std::string_view url, std::span<const HostPort> game_site_hosts);

// Only web addresses go to the desktop's browser: another scheme (smb:, file:, a desktop's own handlers) could
// start whatever program the desktop keeps for it.
bool IsForDesktopBrowser(std::string_view url);

// What becomes of a page's request for a new browser window (a targeted link, a script's window.open), where
// the platform's browser asks its host.
enum class NewWindowAction {
  kHandOff,               // a game-site address with the marker the player clicked for: a game window opens on it
  kOpenInDesktopBrowser,  // the player clicked for a web page (a "register" link): the desktop's browser shows it
  kDrop,                  // a page opening windows on its own, or an address that is not for the desktop: nothing
};
// In the login page.
NewWindowAction DecideNewWindow(std::string_view url, bool requested_by_player,
                                std::span<const HostPort> game_site_hosts);
// In the game page, which hands off nothing: a top-up or forum link the player clicks opens in the desktop's
// browser.
NewWindowAction DecideGameNewWindow(std::string_view url, bool requested_by_player);

// At most one hand-off per page the login browser has loaded. The hand-off sends the login browser on, which ends
// the page that asked; a page that asks many times before it ends (a row of frames, a loop of navigations) opens
// one game window, not a screenful.
class HandOffBound {
 public:
  // True when a hand-off may happen now; it then counts as this page's one.
  bool Take() {
    if (taken_) return false;
    taken_ = true;
    return true;
  }
  // The login browser shows another page (its main frame has committed a new load).
  void PageChanged() { taken_ = false; }

 private:
  bool taken_ = false;
};

}  // namespace tarsel
