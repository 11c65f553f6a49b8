// TLS through OpenSSL 3 (libssl), for the Linux launcher and the native build of the client. Trust is the
// system's (SSL_CTX_set_default_verify_paths: the distribution's store, or SSL_CERT_FILE / SSL_CERT_DIR where the
// environment names others), the host name is checked, and TLS 1.2 is the oldest protocol taken. OpenSSL moves its
// bytes through the TcpSocket by a BIO of our own, so the socket stays the one the connect made and every failure
// it reports keeps its type (ConnectionLost among them).
#include <arpa/inet.h>
#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <exception>
#include <memory>
#include <utility>

#include "net/tls_stream.h"

namespace tarsel::net {
namespace {

// Encrypted bytes asked of the socket at once: several whole records (16 KiB each at most), so a fast download
// takes few system calls. OpenSSL reads that far ahead only with read-ahead on.
constexpr size_t kReadAheadBytes = 256 * 1024;

struct ContextFree {
  void operator()(SSL_CTX* context) const { SSL_CTX_free(context); }
};
struct SessionFree {
  void operator()(SSL* session) const { SSL_free(session); }
};
using UniqueContext = std::unique_ptr<SSL_CTX, ContextFree>;
using UniqueSession = std::unique_ptr<SSL, SessionFree>;

// OpenSSL's first queued error as text, or `otherwise` when none is queued; the queue is left empty.
std::string TakeErrorText(const char* otherwise) {
  const unsigned long code = ERR_get_error();
  ERR_clear_error();
  if (code == 0) return otherwise;
  char text[256] = {};
  ERR_error_string_n(code, text, sizeof text);
  return text;
}

bool IsAddressLiteral(const std::string& host) {
  unsigned char address[16];
  return inet_pton(AF_INET, host.c_str(), address) == 1 || inet_pton(AF_INET6, host.c_str(), address) == 1;
}

class OpenSslStream;

// The BIO's callbacks run inside OpenSSL's C frames: nothing may be thrown through them. A socket failure is kept
// and thrown again once OpenSSL has returned.
class SocketBio {
 public:
  static BIO* New(OpenSslStream* stream);

 private:
  static BIO_METHOD* Method();
  static int Write(BIO* bio, const char* data, size_t size, size_t* written);
  static int Read(BIO* bio, char* buffer, size_t capacity, size_t* read);
  static long Control(BIO* bio, int command, long number, void* pointer);
};

class OpenSslStream final : public TlsStream {
 public:
  OpenSslStream(TcpSocket socket, const std::string& host);

  HandshakeStep ContinueHandshake() override;
  Readiness WaitReadable(std::chrono::milliseconds slice) override;
  Readiness WaitWritable(std::chrono::milliseconds slice) override { return socket_.WaitWritable(slice); }
  size_t Send(const char* data, size_t size) override;
  Received Receive(char* buffer, size_t capacity) override;

 private:
  friend class SocketBio;
  // What the BIO does for OpenSSL: 1 with bytes moved, 0 with the retry flag when the socket has none to give or
  // take, 0 without it at the peer's end or a failure.
  int WriteToSocket(BIO* bio, const char* data, size_t size, size_t* written);
  int ReadFromSocket(BIO* bio, char* buffer, size_t capacity, size_t* read);

  // The exception for OpenSSL's failure `error` while `doing`: a failure of the socket as the socket threw it.
  std::exception_ptr Failure(int error, const std::string& doing);

  TcpSocket socket_;
  const std::string host_;
  UniqueContext context_;
  UniqueSession session_;
  std::exception_ptr socket_failure_;  // thrown by the socket inside a callback
  bool socket_ended_ = false;          // the peer ended the TCP connection
  bool peer_closed_ = false;           // ... after TLS's own end (close_notify): the stream ended in order
  std::exception_ptr deferred_;        // a failure that came after data the last Receive handed out
  uint64_t received_ = 0;              // bytes the socket gave during the current call
  bool sent_ = false;                  // whether the socket took bytes during the current call
};

BIO_METHOD* SocketBio::Method() {
  // Made once and kept for the program's life, as OpenSSL's own methods are.
  static BIO_METHOD* const method = [] {
    BIO_METHOD* made = BIO_meth_new(BIO_get_new_index() | BIO_TYPE_SOURCE_SINK, "tarsel socket");
    if (made != nullptr) {
      BIO_meth_set_write_ex(made, &SocketBio::Write);
      BIO_meth_set_read_ex(made, &SocketBio::Read);
      BIO_meth_set_ctrl(made, &SocketBio::Control);
    }
    return made;
  }();
  return method;
}

BIO* SocketBio::New(OpenSslStream* stream) {
  BIO_METHOD* method = Method();
  BIO* bio = method != nullptr ? BIO_new(method) : nullptr;
  if (bio == nullptr) return nullptr;
  BIO_set_data(bio, stream);
  BIO_set_init(bio, 1);
  return bio;
}

int SocketBio::Write(BIO* bio, const char* data, size_t size, size_t* written) {
  return static_cast<OpenSslStream*>(BIO_get_data(bio))->WriteToSocket(bio, data, size, written);
}

int SocketBio::Read(BIO* bio, char* buffer, size_t capacity, size_t* read) {
  return static_cast<OpenSslStream*>(BIO_get_data(bio))->ReadFromSocket(bio, buffer, capacity, read);
}

long SocketBio::Control(BIO* bio, int command, long, void*) {
  switch (command) {
    case BIO_CTRL_FLUSH:  // every write goes straight to the socket
      return 1;
    case BIO_CTRL_EOF:  // tells OpenSSL a TCP end from a failure
      return static_cast<OpenSslStream*>(BIO_get_data(bio))->socket_ended_ ? 1 : 0;
    default:
      return 0;
  }
}

OpenSslStream::OpenSslStream(TcpSocket socket, const std::string& host) : socket_(std::move(socket)), host_(host) {
  ERR_clear_error();
  context_.reset(SSL_CTX_new(TLS_client_method()));
  if (!context_) throw NetworkError("TLS cannot be set up: " + TakeErrorText("no context"));
  SSL_CTX* context = context_.get();
  SSL_CTX_set_verify(context, SSL_VERIFY_PEER, nullptr);
  if (SSL_CTX_set_min_proto_version(context, TLS1_2_VERSION) != 1 || SSL_CTX_set_default_verify_paths(context) != 1)
    throw NetworkError("TLS cannot be set up: " + TakeErrorText("no trust store"));
  SSL_CTX_set_read_ahead(context, 1);
  SSL_CTX_set_default_read_buffer_len(context, kReadAheadBytes);

  session_.reset(SSL_new(context));
  if (!session_) throw NetworkError("TLS cannot be set up: " + TakeErrorText("no session"));
  SSL* session = session_.get();
  BIO* bio = SocketBio::New(this);
  if (bio == nullptr) throw NetworkError("TLS cannot be set up: " + TakeErrorText("no socket BIO"));
  SSL_set_bio(session, bio, bio);  // one BIO both ways: the session owns it now
  // An address is checked against the certificate's addresses and is never sent as a server name.
  const bool named = !IsAddressLiteral(host);
  const bool checked =
      named ? SSL_set_tlsext_host_name(session, host.c_str()) == 1 && SSL_set1_host(session, host.c_str()) == 1
            : X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(session), host.c_str()) == 1;
  if (!checked) throw NetworkError("TLS cannot be set up for the host '" + host + "': " + TakeErrorText("bad name"));
  SSL_set_hostflags(session, X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS);
  SSL_set_connect_state(session);
}

int OpenSslStream::WriteToSocket(BIO* bio, const char* data, size_t size, size_t* written) {
  BIO_clear_retry_flags(bio);
  size_t taken = 0;
  try {
    taken = socket_.Send(data, size);
  } catch (...) {
    socket_failure_ = std::current_exception();
    return 0;
  }
  if (taken == 0) {
    BIO_set_retry_write(bio);
    return 0;
  }
  sent_ = true;
  *written = taken;
  return 1;
}

int OpenSslStream::ReadFromSocket(BIO* bio, char* buffer, size_t capacity, size_t* read) {
  BIO_clear_retry_flags(bio);
  TcpSocket::Received got;
  try {
    got = socket_.Receive(buffer, capacity);
  } catch (...) {
    socket_failure_ = std::current_exception();
    return 0;
  }
  if (got.would_block) {
    BIO_set_retry_read(bio);
    return 0;
  }
  if (got.closed) {
    socket_ended_ = true;
    return 0;
  }
  received_ += got.bytes;
  *read = got.bytes;
  return 1;
}

std::exception_ptr OpenSslStream::Failure(int error, const std::string& doing) {
  if (socket_failure_) {
    ERR_clear_error();
    return std::exchange(socket_failure_, nullptr);
  }
  // A TCP end that TLS did not announce may be a cut made by someone between us and the host: never the body's end.
  if (socket_ended_ && (error == SSL_ERROR_SYSCALL || error == SSL_ERROR_SSL)) {
    ERR_clear_error();
    return std::make_exception_ptr(
        ConnectionLost("the host at " + host_ + " ended the connection " + doing + " without ending TLS first"));
  }
  const long verified = SSL_get_verify_result(session_.get());
  if (verified != X509_V_OK) {
    ERR_clear_error();
    return std::make_exception_ptr(
        NetworkError("the certificate of " + host_ + " is not accepted: " + X509_verify_cert_error_string(verified)));
  }
  const int reason = ERR_GET_REASON(ERR_peek_error());
  if (reason == SSL_R_TLSV1_ALERT_PROTOCOL_VERSION || reason == SSL_R_UNSUPPORTED_PROTOCOL) {
    return std::make_exception_ptr(NetworkError("TLS with " + host_ + " failed " + doing +
                                                ": the host speaks no protocol as new as TLS 1.2 (" +
                                                TakeErrorText("") + ")"));
  }
  return std::make_exception_ptr(
      NetworkError("TLS with " + host_ + " failed " + doing + ": " + TakeErrorText("no reason given")));
}

TlsStream::HandshakeStep OpenSslStream::ContinueHandshake() {
  received_ = 0;
  sent_ = false;
  ERR_clear_error();
  const int done = SSL_do_handshake(session_.get());
  HandshakeStep step;
  if (done == 1) {
    // The minimum version was set; this says so again where it matters.
    if (SSL_version(session_.get()) < TLS1_2_VERSION)
      throw NetworkError("TLS with " + host_ +
                         " failed in the handshake: the host speaks no protocol as new as TLS 1.2");
  } else {
    const int error = SSL_get_error(session_.get(), done);
    if (error == SSL_ERROR_WANT_READ) {
      step.wait = Wait::kReadable;
    } else if (error == SSL_ERROR_WANT_WRITE) {
      step.wait = Wait::kWritable;
    } else {
      std::rethrow_exception(Failure(error, "in the handshake"));
    }
  }
  step.received = received_;
  step.sent = sent_;
  return step;
}

Readiness OpenSslStream::WaitReadable(std::chrono::milliseconds slice) {
  if (deferred_ || peer_closed_ || SSL_pending(session_.get()) > 0) return Readiness::kReady;
  // Records read ahead never show on the socket again. Whether they hold anything whole is for OpenSSL to say: a
  // peek takes in what it can without handing it out, and a record still in part leaves the wait to the socket.
  if (SSL_has_pending(session_.get()) == 1) {
    ERR_clear_error();
    char byte = 0;
    size_t got = 0;
    if (SSL_peek_ex(session_.get(), &byte, 1, &got) == 1) return Readiness::kReady;
    const int error = SSL_get_error(session_.get(), 0);
    if (error == SSL_ERROR_ZERO_RETURN) {
      peer_closed_ = true;
      return Readiness::kReady;
    }
    if (error != SSL_ERROR_WANT_READ && error != SSL_ERROR_WANT_WRITE) {
      deferred_ = Failure(error, "while receiving");
      return Readiness::kReady;
    }
  }
  return socket_.WaitReadable(slice);
}

size_t OpenSslStream::Send(const char* data, size_t size) {
  sent_ = false;
  ERR_clear_error();
  size_t written = 0;
  // Without partial writes, OpenSSL reports the bytes once all of them are out; until then the caller retries
  // with the same bytes, as OpenSSL requires.
  if (SSL_write_ex(session_.get(), data, size, &written) == 1) return written;
  const int error = SSL_get_error(session_.get(), 0);
  if (error == SSL_ERROR_WANT_WRITE || error == SSL_ERROR_WANT_READ) return 0;
  std::rethrow_exception(Failure(error, "while sending"));
}

TlsStream::Received OpenSslStream::Receive(char* buffer, size_t capacity) {
  if (deferred_) std::rethrow_exception(std::exchange(deferred_, nullptr));
  size_t total = 0;
  // As much as the room takes: each call of SSL_read_ex gives one record at most.
  while (total < capacity && !peer_closed_) {
    ERR_clear_error();
    size_t got = 0;
    if (SSL_read_ex(session_.get(), buffer + total, capacity - total, &got) == 1) {
      total += got;
      continue;
    }
    const int error = SSL_get_error(session_.get(), 0);
    if (error == SSL_ERROR_WANT_READ || error == SSL_ERROR_WANT_WRITE) break;
    if (error == SSL_ERROR_ZERO_RETURN) {
      peer_closed_ = true;
      break;
    }
    std::exception_ptr failure = Failure(error, "while receiving");
    if (total == 0) std::rethrow_exception(failure);
    deferred_ = std::move(failure);  // the bytes that came before it are handed out first
    break;
  }
  if (total > 0) return {total, false, false};
  if (peer_closed_) return {0, false, true};
  return {0, true, false};
}

}  // namespace

std::unique_ptr<TlsStream> TlsStream::Start(TcpSocket socket, const std::string& host) {
  return std::make_unique<OpenSslStream>(std::move(socket), host);
}

}  // namespace tarsel::net
