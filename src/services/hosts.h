// The two web hosts the launcher talks to, its settings: each is a build setting, and an environment
// variable of the same name overrides it at run time (TARSEL_GAME_HOST, TARSEL_DOWNLOAD_HOST, TARSEL_HAND_OFF_HOSTS).
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "core/browser/web_address.h"

#include "net/endpoint.h"

namespace tarsel {

// A host setting that does not read as one (see DownloadHost and LoginPageUrl): it names the setting and what is
// wrong with it.
class HostSettingError : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

// The download host: "host" or "host:port" for plain HTTP, "https://host" or "https://host:port" for HTTPS; any
// other setting throws HostSettingError.
net::Endpoint DownloadHost();

// "http://" + game host + "/game/index.html"; a game host setting that is not "host" or "host:port" throws
// HostSettingError.
std::string LoginPageUrl();

// The hosts whose addresses with the marker open a game window: the setting TARSEL_HAND_OFF_HOSTS (host[:port]
// separated by commas or blanks) or, when it is empty, the game host alone as its setting names it. A list that
// does not read throws HostSettingError.
std::vector<HostPort> HandOffHosts();

// True when the two settings above read.
bool LoginSettingsRead();

}  // namespace tarsel
