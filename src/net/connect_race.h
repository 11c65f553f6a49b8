// Connecting to a host of several addresses by racing them, as browsers and current HTTP stacks do (RFC 8305): a
// dead address, or a broken path of one address family, costs one attempt's delay instead of the whole connection
// limit. A small state machine over one list of attempts, driven by the same wait-and-pump loop as every other wait
// of the client, with one timer for the next start: no thread per attempt.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "net/http_limits.h"
#include "net/socket.h"
#include "net/transfer_watch.h"

namespace tarsel::net {

// Connects to one of `addresses` of `host`: tried in the race order (core/net/race_order.h), each next attempt
// started limits.attempt_delay after the last began, or at once when an attempt fails; the first to connect wins and
// every other attempt is closed. The attempts together end at `deadline`, and the whole transfer's limit holds too;
// the pump is served between waits. Throws NetworkError naming every address tried when none connects,
// TransferAbandoned when the pump reports a quit request.
TcpSocket RaceConnect(const std::string& host, const std::vector<SocketAddress>& addresses,
                      TransferWatch::Clock::time_point deadline, const HttpLimits& limits, TransferWatch& watch);

}  // namespace tarsel::net
