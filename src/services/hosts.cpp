#include "services/hosts.h"

#include "build_settings.h"
#include "services/environment.h"

namespace tarsel {
namespace {

constexpr char kGameHostSetting[] = "TARSEL_GAME_HOST";
constexpr char kDownloadHostSetting[] = "TARSEL_DOWNLOAD_HOST";
constexpr char kHandOffHostsSetting[] = "TARSEL_HAND_OFF_HOSTS";

// A setting as given, once it has been found to be a host and an optional port (after "https://" where the setting
// may name that scheme); both host settings are checked alike, so that neither can carry a path, a query or a user
// name into an address.
struct HostSetting {
  std::string text;
  net::Endpoint endpoint;
};

enum class Schemes { kPlainHttpOnly, kHttpOrHttps };

HostSetting ReadSetting(const char* name, const char* built_in, Schemes schemes) {
  HostSetting setting{EnvironmentValue(name).value_or(built_in), {}};
  try {
    setting.endpoint = net::ParseEndpoint(setting.text);
  } catch (const std::invalid_argument& e) {
    throw HostSettingError(std::string(name) + ": " + e.what());
  }
  if (schemes == Schemes::kPlainHttpOnly && setting.endpoint.scheme != net::Scheme::kHttp)
    throw HostSettingError(std::string(name) + ": host address '" + setting.text +
                           "' names a scheme: this setting is the host alone, reached over plain HTTP");
  return setting;
}

}  // namespace

net::Endpoint DownloadHost() {
  return ReadSetting(kDownloadHostSetting, build::kDownloadHost, Schemes::kHttpOrHttps).endpoint;
}

std::string LoginPageUrl() {
  return "http://" + ReadSetting(kGameHostSetting, build::kGameHost, Schemes::kPlainHttpOnly).text + "/game/index.html";
}

std::vector<HostPort> HandOffHosts() {
  const std::string listed = EnvironmentValue(kHandOffHostsSetting).value_or(build::kHandOffHosts);
  // The game site's login page is plain HTTP: a host named without a port is reached on port 80.
  const bool listed_here = listed.find_first_not_of(", \t") != std::string::npos;
  const std::string hosts =
      listed_here ? listed : ReadSetting(kGameHostSetting, build::kGameHost, Schemes::kPlainHttpOnly).text;
  try {
    return ReadHostList(hosts, 80);
  } catch (const std::invalid_argument& e) {
    throw HostSettingError(std::string(listed_here ? kHandOffHostsSetting : kGameHostSetting) + ": " + e.what());
  }
}

bool LoginSettingsRead() {
  try {
    LoginPageUrl();
    HandOffHosts();
    return true;
  } catch (const HostSettingError&) {
    return false;
  }
}

}  // namespace tarsel
