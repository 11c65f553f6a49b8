// Opening the connection to the host while the UI stays served.
#pragma once

#include "net/http_client.h"
#include "net/socket.h"

namespace tarsel::net {

// Resolves the host (blocking, without pumping), then tries its addresses in turn. Each attempt is
// waited for in slices of at most limits.pump_interval_while_connecting with the pump called between
// them; all attempts together get limits.connect_timeout. Throws NetworkError.
TcpSocket ConnectPumped(const Endpoint& server, const HttpLimits& limits, const MessagePump& pump);

}  // namespace tarsel::net
