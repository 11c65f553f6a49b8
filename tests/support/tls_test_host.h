// nginx with TLS on loopback, for the HTTPS tests of both clients (natively and under Wine) and the benchmark.
// TestPki makes the certificates at test time (support/tls/make-test-pki.sh); TlsTestHost writes nginx's
// configuration in a folder of its own, starts nginx in the foreground in a process group of its own, waits until
// every port answers and stops the group when it goes. Every listener is on 127.0.0.1 and every address names
// "localhost" (Wine's SSL policy does not match addresses in certificates). A machine without nginx is a failure:
// the constructor throws.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace tarsel::test {

// A folder of this machine, made at construction and removed with everything in it at the end.
class MachineTempDir {
 public:
  MachineTempDir();
  ~MachineTempDir();
  MachineTempDir(const MachineTempDir&) = delete;
  MachineTempDir& operator=(const MachineTempDir&) = delete;
  const std::string& path() const { return path_; }  // as this machine names it

 private:
  std::string path_;
};

// The test CA and its certificates (see make-test-pki.sh).
class TestPki {
 public:
  TestPki();
  // A file of the PKI as this machine names it: "ca.pem", "localhost.pem"...
  std::string File(const std::string& name) const { return folder_.path() + "/" + name; }
  // The test CA, PEM and DER.
  std::string CaPem() const;
  std::string CaDer() const;

 private:
  MachineTempDir folder_;
};

// What each listener of the host proves.
enum class TlsServer {
  kTrusted,     // a certificate from the test CA for localhost, TLS 1.2 and 1.3: serves files (Serve)
  kOtherName,   // a certificate from the test CA for another host name
  kExpired,     // a certificate from the test CA for localhost, expired
  kSelfSigned,  // a certificate for localhost that nothing trusts
  kStranger,    // a certificate for localhost from a CA that nothing trusts
  kTls10Only,   // the trusted certificate, TLS 1.0 and nothing newer
  kPlainHttp,   // no TLS: plain HTTP on the port
  kProxy,       // the trusted certificate in front of a plain host of the test's own (its bytes go there as they are)
};

// One request the trusted server served, from its access log.
struct ServedRequest {
  std::string connection;  // nginx's number of the connection
  std::string line;        // "GET /x HTTP/1.1"
  std::string host;        // the Host field
  std::string protocol;    // "TLSv1.3"
  int status = 0;
};

class TlsTestHost {
 public:
  // With `proxied_port`, kProxy forwards what comes out of TLS to 127.0.0.1:proxied_port (a RecordingHttpHost).
  explicit TlsTestHost(const TestPki& pki, uint16_t proxied_port = 0);
  ~TlsTestHost();
  TlsTestHost(const TlsTestHost&) = delete;
  TlsTestHost& operator=(const TlsTestHost&) = delete;

  uint16_t Port(TlsServer server) const { return ports_.at(server); }
  // "https://localhost:<port>": the download host setting that points the launcher at the server.
  std::string Address(TlsServer server) const;

  // The trusted server serves `bytes` at `path` ("/velmora/app.ini") from now on.
  void Serve(const std::string& path, const std::string& bytes) const;
  // The requests the trusted server has served, in order.
  std::vector<ServedRequest> Requests() const;

 private:
  void WriteConfiguration(const TestPki& pki, uint16_t proxied_port) const;
  // Starts nginx and waits until every port answers; false when it ended first (a port taken meanwhile).
  bool Start();
  void Stop();

  MachineTempDir folder_;
  std::map<TlsServer, uint16_t> ports_;
  std::string process_group_;  // nginx's master, the leader of its own process group
};

}  // namespace tarsel::test
