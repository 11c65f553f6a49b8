// The UI thread's "anti-freeze": what the client calls between its waits.
#pragma once

#include <functional>

namespace tarsel::net {

// Dispatches the window messages that wait. Returns true to go on, false once it has seen a quit request: the
// running transfer then ends at once with TransferAbandoned.
using MessagePump = std::function<bool()>;

}  // namespace tarsel::net
