// Receiving a response's body straight into its own storage. FeedResponse takes bytes the caller has
// already received somewhere and copies the body out of them; once the head has ended, the caller can
// instead let the socket write into the room after the body itself:
//
//   const BodyRoom room = OpenBodyInput(state, body, 256 * 1024, limits);
//   if (room.size == 0) { receive into a buffer of your own; FeedResponse(...); }
//   else { n = receive(body.spare(), room.size); step = CloseBodyInput(state, body, room, n, limits); }
//
// A body framed by its length is then never copied; chunk data is moved only where framing came before it
// in the same receive, by the framing's few bytes. Rooms never reach past the announced length, and
// chunked rooms read only a little ahead of the current chunk's data.
#pragma once

#include <cstddef>

#include "core/http/body_buffer.h"
#include "core/http/response_parser.h"

namespace tarsel::http {

// How many bytes the next receive may write at body.spare(). Size 0: not into the body (the head has not
// ended, the response is complete or failed, or chunk framing is due and the body has no spare capacity).
struct BodyRoom {
  size_t size = 0;
};

// Makes room for at most `preferred` bytes after the body so far. A chunked body grows geometrically,
// and only for chunk data; a body by length was reserved whole when the head ended.
BodyRoom OpenBodyInput(ResponseState& state, BodyBuffer& body, size_t preferred, const ResponseLimits& limits);

// `received` bytes (0 at the peer's close) have been written at body.spare(): takes them as FeedResponse
// would. `consumed` counts bytes of the room; on kDone, bytes of the room after it are not part of the response.
ParseStep CloseBodyInput(ResponseState& state, BodyBuffer& body, BodyRoom room, size_t received,
                         const ResponseLimits& limits);

}  // namespace tarsel::http
