// TLS through Schannel, the system's own (SSPI in secur32.dll): credentials from tls_credentials_win, the
// certificate checked by tls_certificate_check_win, records encrypted and decrypted here over the TcpSocket the
// connect made. Nothing here waits: the caller waits on the socket in slices and pumps between them.
// clang-format off
#include <windows.h>
#define SECURITY_WIN32
#include <security.h>
#include <schannel.h>
// clang-format on

#include <algorithm>
#include <cstring>
#include <exception>
#include <memory>
#include <string>
#include <utility>

#include "net/system_error_text_win.h"
#include "net/sspi_handles_win.h"
#include "net/tls_certificate_check_win.h"
#include "net/tls_credentials_win.h"
#include "net/tls_stream.h"

namespace tarsel::net {
namespace {

constexpr DWORD kContextRequest = ISC_REQ_SEQUENCE_DETECT | ISC_REQ_REPLAY_DETECT | ISC_REQ_CONFIDENTIALITY |
                                  ISC_REQ_EXTENDED_ERROR | ISC_REQ_ALLOCATE_MEMORY | ISC_REQ_STREAM;
// Encrypted bytes received and not yet decrypted. A receive asks for several whole records (16 KiB each at most)
// at once: Schannel decrypts a record only whole, and a download read in smaller pieces costs several times the
// system calls (measured under Wine: 7000 bytes a receive took seven times as long as 64 KiB).
constexpr size_t kIncomingBytes = 128 * 1024;
// The buffered bytes move to the front before a receive once less room than this is left behind them: at least
// one whole record with its framing always fits.
constexpr size_t kLeastRoom = 32 * 1024;
// The record type of TLS alerts (close_notify among them).
constexpr unsigned char kAlertRecord = 21;
// Every protocol older than TLS 1.2, either side.
constexpr DWORD kOldProtocols = SP_PROT_SSL2 | SP_PROT_SSL3 | SP_PROT_TLS1_0 | SP_PROT_TLS1_1;

std::wstring Wide(const std::string& text) {
  const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<size_t>(length > 0 ? length : 0), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), length);
  return wide;
}

class SchannelStream final : public TlsStream {
 public:
  SchannelStream(TcpSocket socket, const std::string& host)
      : socket_(std::move(socket)),
        host_(host),
        target_(Wide(host)),
        credentials_(AcquireTlsCredentials()),
        incoming_(std::make_unique<char[]>(kIncomingBytes)) {}

  HandshakeStep ContinueHandshake() override;
  Readiness WaitReadable(std::chrono::milliseconds slice) override;
  Readiness WaitWritable(std::chrono::milliseconds slice) override { return socket_.WaitWritable(slice); }
  size_t Send(const char* data, size_t size) override;
  Received Receive(char* buffer, size_t capacity) override;

 private:
  enum class Round { kComplete, kGoOn, kNeedMore };
  enum class Fill { kMore, kWouldBlock, kEnded };
  enum class Record { kData, kNeedMore, kClosed, kRenegotiate };

  // One InitializeSecurityContextW call over the bytes buffered; its token, if any, is queued to go out.
  Round HandshakeRound();
  // Protocol and certificate, once the handshake is complete.
  void CheckNegotiated();
  // Sends what is queued; false while the socket takes no more.
  bool FlushOutgoing();
  // One receive into the buffer of encrypted bytes.
  Fill FillIncoming();
  // Decrypts the first record buffered, in place.
  Record DecryptRecord();
  // While the peer's post-handshake messages are taken (TLS 1.3's session tickets: DecryptMessage says
  // SEC_I_RENEGOTIATE, and InitializeSecurityContextW is given the bytes after the record): true once they are,
  // false when more must come first. Not seen under Wine, which has no TLS 1.3.
  bool Renegotiate();
  [[noreturn]] void Fail(const std::string& doing, SECURITY_STATUS status) const;
  bool Buffered() const { return in_begin_ < in_end_ && !incomplete_; }

  TcpSocket socket_;
  const std::string host_;
  std::wstring target_;  // the server's name for Schannel: sent to the server, never checked there
  UniqueCredentials credentials_;
  UniqueSecurityContext context_;
  SecPkgContext_StreamSizes sizes_{};
  bool handshake_complete_ = false;  // Schannel said SEC_E_OK; the last token may still be queued
  bool renegotiating_ = false;
  int renegotiation_rounds_ = 0;
  bool asked_for_client_certificate_ = false;

  // Encrypted bytes: [in_begin_, in_end_) of incoming_ are buffered; incomplete_ while they hold no whole record.
  std::unique_ptr<char[]> incoming_;
  size_t in_begin_ = 0;
  size_t in_end_ = 0;
  bool incomplete_ = false;
  // Decrypted bytes not yet handed out: they lie in incoming_, before in_begin_.
  const char* plain_ = nullptr;
  size_t plain_left_ = 0;
  bool peer_closed_ = false;
  std::exception_ptr deferred_;  // a failure that came after data the last Receive handed out

  // Encrypted bytes to go out: a handshake token or one record of the caller's bytes (out_plain_ of them).
  std::string outgoing_;
  size_t out_done_ = 0;
  size_t out_plain_ = 0;

  uint64_t step_received_ = 0;
  bool step_sent_ = false;
};

void SchannelStream::Fail(const std::string& doing, SECURITY_STATUS status) const {
  throw NetworkError("TLS with " + host_ + " failed " + doing + ": " + SecurityErrorText(status));
}

bool SchannelStream::FlushOutgoing() {
  while (out_done_ < outgoing_.size()) {
    const size_t sent = socket_.Send(outgoing_.data() + out_done_, outgoing_.size() - out_done_);
    if (sent == 0) return false;
    out_done_ += sent;
    step_sent_ = true;
  }
  outgoing_.clear();
  out_done_ = 0;
  return true;
}

SchannelStream::Fill SchannelStream::FillIncoming() {
  if (plain_left_ == 0) {
    // Nothing decrypted lies in the buffer: the encrypted bytes may move.
    if (in_begin_ == in_end_) {
      in_begin_ = in_end_ = 0;
    } else if (in_begin_ > 0 && kIncomingBytes - in_end_ < kLeastRoom) {
      std::memmove(incoming_.get(), incoming_.get() + in_begin_, in_end_ - in_begin_);
      in_end_ -= in_begin_;
      in_begin_ = 0;
    }
  }
  if (in_end_ == kIncomingBytes)
    throw NetworkError("TLS with " + host_ + " failed: a message from the host is larger than any TLS record");
  const TcpSocket::Received got = socket_.Receive(incoming_.get() + in_end_, kIncomingBytes - in_end_);
  if (got.would_block) return Fill::kWouldBlock;
  if (got.closed) return Fill::kEnded;
  in_end_ += got.bytes;
  step_received_ += got.bytes;
  incomplete_ = false;
  return Fill::kMore;
}

SchannelStream::Round SchannelStream::HandshakeRound() {
  SecBuffer in[2] = {{static_cast<unsigned long>(in_end_ - in_begin_), SECBUFFER_TOKEN, incoming_.get() + in_begin_},
                     {0, SECBUFFER_EMPTY, nullptr}};
  SecBuffer out[1] = {{0, SECBUFFER_TOKEN, nullptr}};
  SecBufferDesc in_desc{SECBUFFER_VERSION, 2, in};
  SecBufferDesc out_desc{SECBUFFER_VERSION, 1, out};
  unsigned long granted = 0;
  const bool first = !context_;
  const SECURITY_STATUS status = Sspi().InitializeSecurityContextW(
      credentials_.get(), first ? nullptr : context_.get(), target_.data(), kContextRequest, 0, 0,
      first ? nullptr : &in_desc, 0, first ? context_.ToFill() : nullptr, &out_desc, &granted, nullptr);
  const UniqueContextBuffer token(out[0].pvBuffer);
  if (first && (status == SEC_I_CONTINUE_NEEDED || status == SEC_E_OK)) context_.Adopt();
  // Also on failure: with ISC_REQ_EXTENDED_ERROR the token is the alert that tells the host why.
  if (token && out[0].cbBuffer > 0) outgoing_.append(static_cast<const char*>(token.get()), out[0].cbBuffer);

  switch (status) {
    case SEC_E_INCOMPLETE_MESSAGE:
      incomplete_ = true;
      return Round::kNeedMore;
    case SEC_I_INCOMPLETE_CREDENTIALS:
      // The host asks for a client certificate; there is none, and the next call goes on without one.
      if (std::exchange(asked_for_client_certificate_, true)) Fail("in the handshake", status);
      return Round::kGoOn;
    case SEC_I_CONTINUE_NEEDED:
    case SEC_E_OK:
      if (!first) {
        // What Schannel did not take comes back as SECBUFFER_EXTRA: the last bytes of the input.
        const bool extra = in[1].BufferType == SECBUFFER_EXTRA && in[1].cbBuffer > 0;
        in_begin_ = extra ? in_end_ - in[1].cbBuffer : in_end_;
        // Under Wine a round may take one record and give no token: the rest is for the next round, not the socket.
        incomplete_ = false;
      }
      return status == SEC_E_OK ? Round::kComplete : Round::kGoOn;
    default:
      FlushOutgoing();  // the alert, if the socket takes it now; nothing waits for it
      Fail("in the handshake", status);
  }
}

void SchannelStream::CheckNegotiated() {
  SecPkgContext_ConnectionInfo connection{};
  const SECURITY_STATUS status =
      Sspi().QueryContextAttributesW(context_.get(), SECPKG_ATTR_CONNECTION_INFO, &connection);
  if (status != SEC_E_OK) Fail("after the handshake", status);
  // Checked here whatever the credentials said: Wine takes every protocol it knows, the ones named off included.
  if (connection.dwProtocol == 0 || (connection.dwProtocol & kOldProtocols) != 0)
    throw NetworkError("TLS with " + host_ + " failed in the handshake: the host speaks no protocol as new as TLS 1.2");
  CheckPeerCertificate(*context_.get(), host_);
  const SECURITY_STATUS sizes = Sspi().QueryContextAttributesW(context_.get(), SECPKG_ATTR_STREAM_SIZES, &sizes_);
  if (sizes != SEC_E_OK) Fail("after the handshake", sizes);
}

TlsStream::HandshakeStep SchannelStream::ContinueHandshake() {
  step_received_ = 0;
  step_sent_ = false;
  HandshakeStep step;
  for (;;) {
    if (!FlushOutgoing()) {
      step.wait = Wait::kWritable;
      break;
    }
    if (handshake_complete_) {
      // No byte of ours goes out before the host has proved who it is.
      CheckNegotiated();
      break;
    }
    if (context_ && !Buffered()) {
      const Fill fill = FillIncoming();
      if (fill == Fill::kWouldBlock) {
        step.wait = Wait::kReadable;
        break;
      }
      if (fill == Fill::kEnded)
        throw NetworkError("the host at " + host_ + " ended the connection in the TLS handshake");
    }
    handshake_complete_ = HandshakeRound() == Round::kComplete;
  }
  step.received = step_received_;
  step.sent = step_sent_;
  return step;
}

bool SchannelStream::Renegotiate() {
  for (;;) {
    if (!FlushOutgoing()) return false;
    if (!renegotiating_) return true;
    // The first round takes what DecryptMessage left, even nothing; a later one needs bytes it has not seen.
    if (renegotiation_rounds_ > 0 && !Buffered() && FillIncoming() != Fill::kMore) return false;
    ++renegotiation_rounds_;
    if (HandshakeRound() == Round::kComplete) renegotiating_ = false;
  }
}

SchannelStream::Record SchannelStream::DecryptRecord() {
  SecBuffer buffers[4] = {
      {static_cast<unsigned long>(in_end_ - in_begin_), SECBUFFER_DATA, incoming_.get() + in_begin_},
      {0, SECBUFFER_EMPTY, nullptr},
      {0, SECBUFFER_EMPTY, nullptr},
      {0, SECBUFFER_EMPTY, nullptr}};
  SecBufferDesc desc{SECBUFFER_VERSION, 4, buffers};
  // The record's type, read before it is decrypted in place: TLS 1.2 sends alerts under their own type.
  const bool alert = static_cast<unsigned char>(incoming_[in_begin_]) == kAlertRecord;
  const SECURITY_STATUS status = Sspi().DecryptMessage(context_.get(), &desc, 0, nullptr);
  if (status == SEC_E_INCOMPLETE_MESSAGE) {
    incomplete_ = true;
    return Record::kNeedMore;
  }
  if (status != SEC_E_OK && status != SEC_I_RENEGOTIATE && status != SEC_I_CONTEXT_EXPIRED)
    Fail("while receiving", status);
  const SecBuffer* data = nullptr;
  const SecBuffer* extra = nullptr;
  for (const SecBuffer& buffer : buffers) {
    if (buffer.BufferType == SECBUFFER_DATA && data == nullptr) data = &buffer;
    if (buffer.BufferType == SECBUFFER_EXTRA && extra == nullptr) extra = &buffer;
  }
  // Decrypted in place: the plain bytes lie inside the record, the records after it at the buffer's end.
  plain_ = data != nullptr ? static_cast<const char*>(data->pvBuffer) : nullptr;
  plain_left_ = data != nullptr ? data->cbBuffer : 0;
  in_begin_ = extra != nullptr ? in_end_ - extra->cbBuffer : in_end_;
  // Windows says the peer's close_notify with SEC_I_CONTEXT_EXPIRED; Wine takes the alert and says SEC_E_OK with no
  // data, and a fatal alert would have failed the call. Waiting for the end of TCP instead would wait on hosts that
  // keep the connection until our own close_notify (nginx: 3 s).
  if (status == SEC_I_CONTEXT_EXPIRED || (status == SEC_E_OK && alert && plain_left_ == 0)) return Record::kClosed;
  if (status == SEC_I_RENEGOTIATE) return Record::kRenegotiate;
  return Record::kData;
}

Readiness SchannelStream::WaitReadable(std::chrono::milliseconds slice) {
  if (deferred_ || peer_closed_ || plain_left_ > 0 || Buffered()) return Readiness::kReady;
  return socket_.WaitReadable(slice);
}

size_t SchannelStream::Send(const char* data, size_t size) {
  // The caller's bytes count as taken only once their whole record is out; until then it offers them again.
  if (!FlushOutgoing()) return 0;
  if (out_plain_ > 0) return std::exchange(out_plain_, 0);
  if (renegotiating_) return 0;
  const size_t chunk = std::min<size_t>(size, sizes_.cbMaximumMessage);
  outgoing_.resize(sizes_.cbHeader + chunk + sizes_.cbTrailer);
  std::memcpy(outgoing_.data() + sizes_.cbHeader, data, chunk);
  SecBuffer buffers[4] = {{sizes_.cbHeader, SECBUFFER_STREAM_HEADER, outgoing_.data()},
                          {static_cast<unsigned long>(chunk), SECBUFFER_DATA, outgoing_.data() + sizes_.cbHeader},
                          {sizes_.cbTrailer, SECBUFFER_STREAM_TRAILER, outgoing_.data() + sizes_.cbHeader + chunk},
                          {0, SECBUFFER_EMPTY, nullptr}};
  SecBufferDesc desc{SECBUFFER_VERSION, 4, buffers};
  const SECURITY_STATUS status = Sspi().EncryptMessage(context_.get(), 0, &desc, 0);
  if (status != SEC_E_OK) {
    outgoing_.clear();
    Fail("while sending", status);
  }
  // The trailer may be shorter than the most it can be.
  outgoing_.resize(buffers[0].cbBuffer + buffers[1].cbBuffer + buffers[2].cbBuffer);
  out_done_ = 0;
  out_plain_ = chunk;
  if (!FlushOutgoing()) return 0;
  return std::exchange(out_plain_, 0);
}

TlsStream::Received SchannelStream::Receive(char* buffer, size_t capacity) {
  if (deferred_) std::rethrow_exception(std::exchange(deferred_, nullptr));
  size_t total = 0;
  try {
    while (total < capacity) {
      if (plain_left_ > 0) {
        const size_t n = std::min(plain_left_, capacity - total);
        std::memcpy(buffer + total, plain_, n);
        plain_ += n;
        plain_left_ -= n;
        total += n;
        continue;
      }
      if (peer_closed_) break;
      if (renegotiating_ && !Renegotiate()) break;
      if (Buffered()) {
        const Record record = DecryptRecord();
        if (record == Record::kClosed) peer_closed_ = true;
        if (record == Record::kRenegotiate) {
          renegotiating_ = true;
          renegotiation_rounds_ = 0;
        }
        if (record != Record::kNeedMore) continue;
      }
      const Fill fill = FillIncoming();
      if (fill == Fill::kWouldBlock) break;
      if (fill == Fill::kEnded) {
        // An end of TCP before TLS's own may be a cut made by someone between us and the host: never the body's end.
        throw ConnectionLost("the host at " + host_ + " ended the connection without ending TLS first");
      }
    }
  } catch (const std::exception&) {
    if (total == 0) throw;
    deferred_ = std::current_exception();  // the bytes that came before it are handed out first
  }
  if (total > 0) return {total, false, false};
  if (peer_closed_) return {0, false, true};
  return {0, true, false};
}

}  // namespace

std::unique_ptr<TlsStream> TlsStream::Start(TcpSocket socket, const std::string& host) {
  return std::make_unique<SchannelStream>(std::move(socket), host);
}

}  // namespace tarsel::net
