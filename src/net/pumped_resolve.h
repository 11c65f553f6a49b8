// Resolving the host's name while the UI stays served. The system's resolver cannot be waited on in slices, and a
// name server that does not answer holds it for many seconds: it runs on a thread of its own.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "net/http_limits.h"
#include "net/socket.h"
#include "net/transfer_watch.h"

namespace tarsel::net {

// What resolves a name, blocking: the system's resolver (ResolveHost) unless a test gives another.
using Resolver = std::function<std::vector<SocketAddress>(const std::string& host, uint16_t port)>;

// The addresses of `host`, resolved on a thread of its own while the pump is served between waits. Gives up at
// `deadline` (NetworkError) or on a quit request (TransferAbandoned), and the whole transfer's limit holds too. A
// resolution given up on holds nothing: its thread finishes on its own, its answer is dropped, and nothing waits
// for it, not even the program's end.
std::vector<SocketAddress> ResolvePumped(const std::string& host, uint16_t port,
                                         TransferWatch::Clock::time_point deadline, const HttpLimits& limits,
                                         TransferWatch& watch, Resolver resolve = ResolveHost);

}  // namespace tarsel::net
