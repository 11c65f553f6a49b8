// TLS over a connected socket, from the platform and nothing shipped: Schannel on Windows (tls_stream_win.cpp),
// OpenSSL 3 with the system's trust store elsewhere (tls_stream_openssl.cpp). Both check the peer's certificate
// against the system's trusted roots and the host's name, and take nothing older than TLS 1.2; there is no way to
// turn either check off. The handshake never waits: its caller (pumped_handshake.h) waits in slices and pumps, as
// for the connect.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "net/byte_stream.h"
#include "net/socket.h"

namespace tarsel::net {

class TlsStream : public ByteStream {
 public:
  enum class Wait { kNothing, kReadable, kWritable };
  struct HandshakeStep {
    // kNothing once the handshake is done: the certificate holds for the host, the protocol is TLS 1.2 or later.
    Wait wait = Wait::kNothing;
    uint64_t received = 0;  // bytes that came from the peer during this step
    bool sent = false;      // whether bytes went out during this step
  };

  // TLS for `host` (the name the server's certificate must carry, also told to the server) over `socket`, whose
  // connection is made. Nothing is sent yet. Throws NetworkError when the system's TLS cannot be set up.
  static std::unique_ptr<TlsStream> Start(TcpSocket socket, const std::string& host);

  // Takes the handshake as far as it goes without waiting. Throws NetworkError when it fails: a certificate that
  // is not trusted, has expired or names another host, a protocol older than TLS 1.2, a peer that speaks no TLS.
  virtual HandshakeStep ContinueHandshake() = 0;
};

}  // namespace tarsel::net
