// The two web hosts the launcher talks to, its only settings: each is a build setting, and an environment
// variable of the same name overrides it at run time (TARSEL_GAME_HOST, TARSEL_DOWNLOAD_HOST).
#pragma once

#include <string>

namespace tarsel {

// "host" or "host:port", plain HTTP.
std::string GameHost();
std::string DownloadHost();

// "http://" + game host + "/game/index.html".
std::wstring LoginPageUrl();

}  // namespace tarsel
