#include "app/hosts.h"

#include "app/environment.h"
#include "build_settings.h"

namespace tarsel {
namespace {

constexpr char kGameHostSetting[] = "TARSEL_GAME_HOST";
constexpr char kDownloadHostSetting[] = "TARSEL_DOWNLOAD_HOST";

// The setting as given, once it has been found to be a host and an optional port.
std::string CheckedSetting(const char* name, const char* built_in, net::Endpoint* endpoint) {
  std::string value = EnvironmentValue(name).value_or(built_in);
  try {
    *endpoint = net::ParseEndpoint(value);
  } catch (const std::invalid_argument& e) {
    throw HostSettingError(std::string(name) + ": " + e.what());
  }
  return value;
}

}  // namespace

net::Endpoint GameHost() {
  net::Endpoint endpoint;
  CheckedSetting(kGameHostSetting, build::kGameHost, &endpoint);
  return endpoint;
}

net::Endpoint DownloadHost() {
  net::Endpoint endpoint;
  CheckedSetting(kDownloadHostSetting, build::kDownloadHost, &endpoint);
  return endpoint;
}

std::string LoginPageUrl() {
  // Checked as the download host is: anything but a host and a port (a path, a query) never reaches the address.
  net::Endpoint endpoint;
  return "http://" + CheckedSetting(kGameHostSetting, build::kGameHost, &endpoint) + "/game/index.html";
}

}  // namespace tarsel
