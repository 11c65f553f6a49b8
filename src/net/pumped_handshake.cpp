#include "net/pumped_handshake.h"

#include "net/tls_stream.h"

namespace tarsel::net {

std::unique_ptr<ByteStream> HandshakePumped(TcpSocket socket, const std::string& host, const HttpLimits& limits,
                                            TransferWatch& watch) {
  std::unique_ptr<TlsStream> stream = TlsStream::Start(std::move(socket), host);
  // From here on a silent peer is a stalled transfer, as it is once the request goes out.
  watch.StartExchange();
  for (;;) {
    const TlsStream::HandshakeStep step = stream->ContinueHandshake();
    if (step.sent) watch.Sent();
    if (step.received > 0) watch.Received(step.received);
    if (step.wait == TlsStream::Wait::kNothing) return stream;
    const auto slice = watch.Slice(limits.read_wait_slice);
    if (step.wait == TlsStream::Wait::kReadable) {
      stream->WaitReadable(slice);
    } else {
      stream->WaitWritable(slice);
    }
    watch.ThrowIfOverLimits("received in the TLS handshake");
    watch.Pump();
  }
}

}  // namespace tarsel::net
