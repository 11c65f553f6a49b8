// SSPI and the certificate chain calls, from secur32.dll and crypt32.dll loaded out of the system folder by the first
// HTTPS connection and kept for the process's life. A start over plain HTTP never loads either: imported, the two
// cost the start about a tenth of its time under Wine (secur32 alone some 30 ms before the first window). SSPI is
// reached through its own dispatch table (InitSecurityInterfaceW), as it is meant to be when loaded at run time.
#pragma once

// The certificate check sets CERT_CHAIN_PARA's later fields (dwUrlRetrievalTimeout), which wincrypt.h declares
// only with this defined before it is first included.
// clang-format off
#include <windows.h>
#define SECURITY_WIN32
#include <security.h>
#ifndef CERT_CHAIN_PARA_HAS_EXTRA_FIELDS
#define CERT_CHAIN_PARA_HAS_EXTRA_FIELDS
#endif
#include <wincrypt.h>
// clang-format on

namespace tarsel::net {

// Throw NetworkError when the system lacks the library or the call: an HTTPS fetch then fails as on the network.
const SecurityFunctionTableW& Sspi();

struct CertificateCalls {
  decltype(&CertGetCertificateChain) get_chain;
  decltype(&CertVerifyCertificateChainPolicy) verify_chain_policy;
  decltype(&CertFreeCertificateChain) free_chain;
  decltype(&CertFreeCertificateContext) free_certificate;
};
const CertificateCalls& Certificates();

}  // namespace tarsel::net
