// The check of the certificate a TLS peer presented, by the system's own chain engine and SSL policy
// (CertGetCertificateChain, CertVerifyCertificateChainPolicy with CERT_CHAIN_POLICY_SSL and the host's name).
#pragma once

#include <string>

#include "net/sspi_handles_win.h"

namespace tarsel::net {

// Throws NetworkError unless the peer's certificate of `context` (a finished handshake) is in date, is meant for a
// server, names `host`, and chains to a root the system trusts.
void CheckPeerCertificate(SecHandle& context, const std::string& host);

}  // namespace tarsel::net
