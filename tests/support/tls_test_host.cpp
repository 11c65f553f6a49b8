#include "support/tls_test_host.h"

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "support/loopback_socket.h"
#include "support/machine_command.h"
#include "support/recording_http_host.h"
#include "support/temp_dir.h"

namespace tarsel::test {
namespace {

using Clock = std::chrono::steady_clock;

constexpr std::chrono::seconds kStartLimit{20};
constexpr std::chrono::milliseconds kPollStep{20};
constexpr int kStartAttempts = 3;

// Debian's nginx lives in /usr/sbin, which a program started from under Wine may not have on its path.
// Exits 0 while the process named after it runs. A master that has ended stays a zombie until the process that
// inherited it (the machine's first process) reaps it, whenever that may be: a zombie counts as ended.
constexpr char kRunning[] = "running() { grep -qv '^[0-9]* ([^)]*) Z' /proc/$1/stat 2>/dev/null; }; ";
constexpr char kFindNginx[] =
    "nginx=$(PATH=\"$PATH:/usr/sbin:/sbin\" command -v nginx) || { echo 'nginx is not installed'; exit 1; }";

std::string Run(const std::string& command, const char* what) {
  const MachineCommandResult result = RunMachineCommand(command);
  if (result.exit_code != 0)
    throw std::runtime_error(std::string(what) + " failed (" + std::to_string(result.exit_code) +
                             "): " + result.output);
  return result.output;
}

std::string TrimmedLine(const std::string& text) {
  const size_t end = text.find_first_of("\r\n");
  return text.substr(0, end);
}

std::string Listener(uint16_t port, bool tls) {
  return "listen 127.0.0.1:" + std::to_string(port) + (tls ? " ssl" : "") + ";";
}

std::string Certificate(const TestPki& pki, const std::string& name) {
  return " ssl_certificate " + pki.File(name + ".pem") + "; ssl_certificate_key " + pki.File(name + ".key") + ";";
}

}  // namespace

MachineTempDir::MachineTempDir() : path_(TrimmedLine(Run("mktemp -d /tmp/tarsel-tls.XXXXXXXX", "mktemp"))) {}

MachineTempDir::~MachineTempDir() { RunMachineCommand("rm -rf " + ShellQuoted(path_)); }

TestPki::TestPki() {
  Run("sh " + ShellQuoted(std::string(TARSEL_SOURCE_DIR) + "/tests/support/tls/make-test-pki.sh") + " " +
          ShellQuoted(folder_.path()),
      "making the test PKI");
}

std::string TestPki::CaPem() const { return ReadFileBytes(LocalPathOf(File("ca.pem"))); }

std::string TestPki::CaDer() const { return ReadFileBytes(LocalPathOf(File("ca.der"))); }

TlsTestHost::TlsTestHost(const TestPki& pki, uint16_t proxied_port) {
  Run("mkdir -p " + ShellQuoted(folder_.path() + "/www") + " " + ShellQuoted(folder_.path() + "/temp"), "mkdir");
  std::vector<TlsServer> servers = {TlsServer::kTrusted,    TlsServer::kOtherName, TlsServer::kExpired,
                                    TlsServer::kSelfSigned, TlsServer::kStranger,  TlsServer::kTls10Only,
                                    TlsServer::kPlainHttp};
  if (proxied_port != 0) servers.push_back(TlsServer::kProxy);
  for (int attempt = 1;; ++attempt) {
    // Ports the system hands out are free now; another program may still take one before nginx does, and then
    // nginx ends at once and the next attempt takes others.
    std::set<uint16_t> taken;
    for (TlsServer server : servers) {
      uint16_t port = 0;
      do port = UnusedLoopbackPort();
      while (!taken.insert(port).second);
      ports_[server] = port;
    }
    WriteConfiguration(pki, proxied_port);
    if (Start()) return;
    if (attempt == kStartAttempts)
      throw std::runtime_error("nginx did not start: " +
                               RunMachineCommand("cat " + ShellQuoted(folder_.path()) + "/*.log").output);
  }
}

TlsTestHost::~TlsTestHost() { Stop(); }

std::string TlsTestHost::Address(TlsServer server) const { return "https://localhost:" + std::to_string(Port(server)); }

void TlsTestHost::WriteConfiguration(const TestPki& pki, uint16_t proxied_port) const {
  const std::string& dir = folder_.path();
  std::ostringstream c;
  if (proxied_port != 0) c << "load_module /usr/lib/nginx/modules/ngx_stream_module.so;\n";
  // As root (the suite runs so), the workers would otherwise run as nobody, who may not read this folder.
  c << "user root;\nworker_processes 1;\npid " << dir << "/nginx.pid;\nerror_log " << dir << "/error.log info;\n"
    << "events { worker_connections 256; }\n"
    << "http {\n"
    << "  log_format served '$server_port|$connection|$request|$http_host|$ssl_protocol|$status';\n"
    << "  access_log " << dir << "/access.log served;\n";
  for (const char* temp : {"client_body", "proxy", "fastcgi", "uwsgi", "scgi"})
    c << "  " << temp << "_temp_path " << dir << "/temp/" << temp << ";\n";
  c << "  default_type application/octet-stream;\n  root " << dir << "/www;\n"
    << "  ssl_protocols TLSv1.2 TLSv1.3;\n";
  // Each listener is the default server of its port, so each has its own certificate and protocols.
  const auto server = [&](TlsServer which, const char* certificate, const char* more = "") {
    c << "  server { " << Listener(ports_.at(which), true) << Certificate(pki, certificate) << more << " }\n";
  };
  server(TlsServer::kTrusted, "localhost");
  server(TlsServer::kOtherName, "other");
  server(TlsServer::kExpired, "expired");
  server(TlsServer::kSelfSigned, "self");
  server(TlsServer::kStranger, "stranger");
  // OpenSSL 3 offers nothing below TLS 1.2 at its default security level.
  server(TlsServer::kTls10Only, "localhost", " ssl_protocols TLSv1; ssl_ciphers DEFAULT:@SECLEVEL=0;");
  c << "  server { " << Listener(ports_.at(TlsServer::kPlainHttp), false) << " }\n}\n";
  if (proxied_port != 0) {
    c << "stream {\n";
    server(TlsServer::kProxy, "localhost",
           (" ssl_protocols TLSv1.2 TLSv1.3; proxy_pass 127.0.0.1:" + std::to_string(proxied_port) + ";").c_str());
    c << "}\n";
  }
  WriteFileBytes(LocalPathOf(dir + "/nginx.conf"), c.str());
}

bool TlsTestHost::Start() {
  const std::string& dir = folder_.path();
  // setsid: nginx's master leads a process group of its own, which Stop ends whole. It stays in the foreground
  // (no daemon), so its process id is known from the start.
  const std::string options = " -e " + dir + "/start.log -p " + dir + "/ -c " + dir + "/nginx.conf";
  const std::string started =
      Run(std::string(kFindNginx) + " && cd " + ShellQuoted(dir) + " && \"$nginx\" -t -q" + options +
              " && { setsid \"$nginx\"" + options + " -g 'daemon off;' </dev/null >>start.log 2>&1 & echo $!; }",
          "starting nginx");
  process_group_ = TrimmedLine(started);
  const auto deadline = Clock::now() + kStartLimit;
  while (Clock::now() < deadline) {
    bool all = true;
    for (const auto& [server, port] : ports_) {
      try {
        LoopbackSocket::Connect(port);
      } catch (const std::runtime_error&) {
        all = false;
        break;
      }
    }
    if (all) return true;
    if (RunMachineCommand(std::string(kRunning) + "running " + process_group_).exit_code != 0) {
      process_group_.clear();
      return false;
    }
    std::this_thread::sleep_for(kPollStep);
  }
  Stop();
  throw std::runtime_error("nginx did not answer on its ports within " + std::to_string(kStartLimit.count()) + " s");
}

void TlsTestHost::Stop() {
  if (process_group_.empty()) return;
  // TERM to the whole group (master and worker; "-pid" names the group, and dash takes no "--" before it), then
  // wait until the master is gone, at most a few seconds.
  RunMachineCommand(std::string(kRunning) + "kill -TERM -" + process_group_ + "; for i in $(seq 200); do running " +
                    process_group_ + " || exit 0; sleep 0.02; done; kill -KILL -" + process_group_);
  process_group_.clear();
}

void TlsTestHost::Serve(const std::string& path, const std::string& bytes) const {
  const std::filesystem::path file = LocalPathOf(folder_.path() + "/www" + path);
  std::filesystem::create_directories(file.parent_path());
  WriteFileBytes(file, bytes);
}

std::vector<ServedRequest> TlsTestHost::Requests() const {
  std::vector<ServedRequest> requests;
  const std::filesystem::path file = LocalPathOf(folder_.path() + "/access.log");
  if (!std::filesystem::exists(file)) return requests;
  std::istringstream log(ReadFileBytes(file));
  const std::string trusted = std::to_string(Port(TlsServer::kTrusted));
  std::string line;
  while (std::getline(log, line)) {
    std::vector<std::string> fields;
    std::istringstream parts(line);
    std::string field;
    while (std::getline(parts, field, '|')) fields.push_back(field);
    if (fields.size() != 6 || fields[0] != trusted) continue;
    requests.push_back({fields[1], fields[2], fields[3], fields[4], std::atoi(fields[5].c_str())});
  }
  return requests;
}

}  // namespace tarsel::test
