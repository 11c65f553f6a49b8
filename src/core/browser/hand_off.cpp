#include "core/browser/hand_off.h"

#include <algorithm>

namespace tarsel {
namespace {

bool IsWebScheme(std::string_view scheme) { return scheme == "http" || scheme == "https"; }

}  // namespace

bool IsHandOffAddress(std::string_view url, std::span<const HostPort> game_site_hosts) {
  // The fragment never reaches the site: it cannot name the server list.
  const std::string_view sent = url.substr(0, url.find('#'));
  if (sent.find(kHandOffMarker) == std::string_view::npos) return false;
  const auto address = ReadWebAddress(url);
  if (!address || !IsWebScheme(address->scheme)) return false;
  return std::find(game_site_hosts.begin(), game_site_hosts.end(), address->reaches) != game_site_hosts.end();
}

bool IsForDesktopBrowser(std::string_view url) {
  const auto address = ReadWebAddress(url);
  return address && IsWebScheme(address->scheme);
}

NewWindowAction DecideNewWindow(std::string_view url, bool requested_by_player,
                                std::span<const HostPort> game_site_hosts) {
  if (!requested_by_player) return NewWindowAction::kDrop;
  if (IsHandOffAddress(url, game_site_hosts)) return NewWindowAction::kHandOff;
  return DecideGameNewWindow(url, requested_by_player);
}

NewWindowAction DecideGameNewWindow(std::string_view url, bool requested_by_player) {
  return requested_by_player && IsForDesktopBrowser(url) ? NewWindowAction::kOpenInDesktopBrowser
                                                         : NewWindowAction::kDrop;
}

}  // namespace tarsel
