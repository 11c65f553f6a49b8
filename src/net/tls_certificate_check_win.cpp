#include "net/tls_certificate_check_win.h"

// dwUrlRetrievalTimeout is among CERT_CHAIN_PARA's later fields.
// clang-format off
#include <windows.h>
#define CERT_CHAIN_PARA_HAS_EXTRA_FIELDS
#include <wincrypt.h>
#include <schannel.h>
// clang-format on

#include <cstddef>
#include <iterator>
#include <memory>
#include <vector>

#include "net/network_error.h"
#include "net/system_error_text_win.h"

namespace tarsel::net {
namespace {

struct CertificateFree {
  void operator()(const CERT_CONTEXT* certificate) const { Certificates().free_certificate(certificate); }
};
struct ChainFree {
  void operator()(const CERT_CHAIN_CONTEXT* chain) const { Certificates().free_chain(chain); }
};
using UniqueCertificate = std::unique_ptr<const CERT_CONTEXT, CertificateFree>;
using UniqueChain = std::unique_ptr<const CERT_CHAIN_CONTEXT, ChainFree>;

// Building a chain may fetch what the system lacks (a missing intermediate, a root of the system's program that
// is not yet on the machine). That happens inside the call, with no pump between: it is bounded.
constexpr DWORD kUrlRetrievalMilliseconds = 10'000;

// Revocation is not asked for, so its bits say nothing; every other one is a fault. Wine's SSL policy passes a
// chain that ends at an issuer nobody trusts (CERT_TRUST_IS_PARTIAL_CHAIN): the chain's own status is read too.
constexpr DWORD kIgnoredChainStatus = CERT_TRUST_REVOCATION_STATUS_UNKNOWN | CERT_TRUST_IS_OFFLINE_REVOCATION;

std::wstring Wide(const std::string& text) {
  const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<size_t>(length > 0 ? length : 0), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), length);
  return wide;
}

[[noreturn]] void Refuse(const std::string& host, long code) {
  throw NetworkError("the certificate of " + host + " is not accepted: " + SecurityErrorText(code));
}

}  // namespace

void CheckPeerCertificate(SecHandle& context, const std::string& host) {
  const CERT_CONTEXT* presented = nullptr;
  if (Sspi().QueryContextAttributesW(&context, SECPKG_ATTR_REMOTE_CERT_CONTEXT, &presented) != SEC_E_OK ||
      presented == nullptr)
    throw NetworkError("the host at " + host + " presented no certificate");
  const UniqueCertificate certificate(presented);

  // For a server, as browsers ask (the last two are the old names of that use).
  char* usages[] = {const_cast<char*>(szOID_PKIX_KP_SERVER_AUTH), const_cast<char*>(szOID_SERVER_GATED_CRYPTO),
                    const_cast<char*>(szOID_SGC_NETSCAPE)};
  CERT_CHAIN_PARA chain_para{};
  // Only as far as the retrieval timeout: Windows 7 knows no later field.
  chain_para.cbSize = offsetof(CERT_CHAIN_PARA, fCheckRevocationFreshnessTime);
  chain_para.RequestedUsage.dwType = USAGE_MATCH_TYPE_OR;
  chain_para.RequestedUsage.Usage.cUsageIdentifier = static_cast<DWORD>(std::size(usages));
  chain_para.RequestedUsage.Usage.rgpszUsageIdentifier = usages;
  chain_para.dwUrlRetrievalTimeout = kUrlRetrievalMilliseconds;
  const CERT_CHAIN_CONTEXT* built = nullptr;
  // The intermediates the server sent are in the certificate's own store.
  if (!Certificates().get_chain(nullptr, certificate.get(), nullptr, certificate->hCertStore, &chain_para, 0, nullptr,
                                &built))
    Refuse(host, static_cast<long>(GetLastError()));
  const UniqueChain chain(built);

  std::wstring name = Wide(host);
  SSL_EXTRA_CERT_CHAIN_POLICY_PARA ssl_para{};
  ssl_para.cbSize = sizeof ssl_para;
  ssl_para.dwAuthType = AUTHTYPE_SERVER;
  ssl_para.pwszServerName = name.data();
  CERT_CHAIN_POLICY_PARA policy_para{};
  policy_para.cbSize = sizeof policy_para;
  policy_para.pvExtraPolicyPara = &ssl_para;
  CERT_CHAIN_POLICY_STATUS status{};
  status.cbSize = sizeof status;
  if (!Certificates().verify_chain_policy(CERT_CHAIN_POLICY_SSL, chain.get(), &policy_para, &status))
    Refuse(host, static_cast<long>(GetLastError()));
  if (status.dwError != 0) Refuse(host, static_cast<long>(status.dwError));
  const DWORD faults = chain->TrustStatus.dwErrorStatus & ~kIgnoredChainStatus;
  if (faults != 0) Refuse(host, (faults & CERT_TRUST_IS_PARTIAL_CHAIN) != 0 ? CERT_E_CHAINING : TRUST_E_FAIL);
}

}  // namespace tarsel::net
