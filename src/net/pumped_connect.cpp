/*
 * Spends one deadline, fixed before the lookup starts, on both steps: a lookup taking 100 of the
 * default 120 seconds leaves 20 for connecting.
 */
#include "net/pumped_connect.h"

#include "net/connect_race.h"
#include "net/pumped_resolve.h"

namespace tarsel::net {

TcpSocket ConnectPumped(const Endpoint& server, const HttpLimits& limits, TransferWatch& watch) {
  const auto deadline = TransferWatch::Clock::now() + limits.connect_timeout;
  const std::vector<SocketAddress> addresses = ResolvePumped(server.host, server.port, deadline, limits, watch);
  return RaceConnect(server.host, addresses, deadline, limits, watch);
}

}  // namespace tarsel::net
