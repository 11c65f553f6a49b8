// Opening the connection to the host while the UI stays served.
#pragma once

#include "net/endpoint.h"
#include "net/http_limits.h"
#include "net/socket.h"
#include "net/transfer_watch.h"

namespace tarsel::net {

// Resolves the host (blocking, without pumping), then tries its addresses in turn. Each attempt is
// waited for in slices of at most limits.pump_interval_while_connecting with the pump called between
// them; all attempts together get limits.connect_timeout, and the whole transfer's limit holds too.
// Throws NetworkError, or TransferAbandoned when the pump reports a quit request.
TcpSocket ConnectPumped(const Endpoint& server, const HttpLimits& limits, TransferWatch& watch);

}  // namespace tarsel::net
