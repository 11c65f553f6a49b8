// The TLS handshake on a fresh connection while the UI stays served, as the connect before it.
#pragma once

#include <memory>
#include <string>

#include "net/byte_stream.h"
#include "net/http_limits.h"
#include "net/socket.h"
#include "net/transfer_watch.h"

namespace tarsel::net {

// Runs the handshake for `host` over the connected `socket`. Every wait lasts at most limits.read_wait_slice and
// is followed by the watch's limit checks and a pump call; the handshake counts towards the whole transfer's limit
// and, as the exchange does, towards the idle limit (a host that accepts the connection and never answers fails
// there). Throws NetworkError, or TransferAbandoned when the pump reports a quit request.
std::unique_ptr<ByteStream> HandshakePumped(TcpSocket socket, const std::string& host, const HttpLimits& limits,
                                            TransferWatch& watch);

}  // namespace tarsel::net
