// Opening the connection to the host while the UI stays served.
#pragma once

#include "net/endpoint.h"
#include "net/http_limits.h"
#include "net/socket.h"
#include "net/transfer_watch.h"

namespace tarsel::net {

// Resolves the host off the UI thread, then races its addresses; the pump is called between waits throughout.
// Both together get limits.connect_timeout, and the whole transfer's limit holds too. Throws NetworkError, or
// TransferAbandoned when the pump reports a quit request.
TcpSocket ConnectPumped(const Endpoint& server, const HttpLimits& limits, TransferWatch& watch);

}  // namespace tarsel::net
