#include "net/pumped_connect.h"

#include <algorithm>

namespace tarsel::net {

TcpSocket ConnectPumped(const Endpoint& server, const HttpLimits& limits, TransferWatch& watch) {
  using Clock = TransferWatch::Clock;
  const std::vector<SocketAddress> addresses = ResolveHost(server.host, server.port);
  const auto deadline = Clock::now() + limits.connect_timeout;
  std::string failures;
  for (const SocketAddress& address : addresses) {
    TcpSocket socket;
    try {
      socket = TcpSocket::StartConnect(address);
      for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) {
          throw NetworkError("connecting to " + server.host + " (" + address.text + ") got no answer within " +
                             std::to_string(limits.connect_timeout.count()) + " ms");
        }
        if (socket.WaitConnected(watch.Slice(std::min(left, limits.pump_interval_while_connecting))) ==
            Readiness::kReady)
          return socket;
        watch.ThrowIfOverLimits("");
        watch.Pump();
      }
    } catch (const NetworkError& e) {
      // Out of time: no other address gets a chance. Refused or unreachable: the next one does.
      if (Clock::now() >= deadline || watch.OutOfTime()) throw;
      failures += (failures.empty() ? "" : "; ") + std::string(e.what());
    }
  }
  throw NetworkError(failures);
}

}  // namespace tarsel::net
