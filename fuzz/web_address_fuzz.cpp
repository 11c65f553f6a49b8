// The web-address reader and the hand-off rule over arbitrary text: they never fail, and whatever they accept
// holds together (a lower-case host of the characters a host may have, a port the scheme or the address gives).
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "core/browser/hand_off.h"
#include "core/browser/web_address.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view url(reinterpret_cast<const char*>(data), size);
  const auto address = tarsel::ReadWebAddress(url);
  if (address) {
    const std::string& host = address->reaches.host;
    if (host.empty()) std::abort();
    for (char c : host)
      if (c >= 'A' && c <= 'Z') std::abort();
    // What the reader took as the host is one a second reading of "host:port" agrees with.
    const auto again = tarsel::ReadHostPort(host + ":" + std::to_string(address->reaches.port ? address->reaches.port : 1),
                                            0);
    if (!again || again->host != host) std::abort();
  }
  const std::vector<tarsel::HostPort> site = {{"game.example", 80}};
  if (tarsel::IsHandOffAddress(url, site) &&
      (!address || address->reaches != site[0] || url.find(tarsel::kHandOffMarker) == std::string_view::npos))
    std::abort();
  return 0;
}
