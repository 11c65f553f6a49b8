// The system's words for a failure, with its code: a Winsock error ("... (10061)") or a failure of SSPI or of the
// certificate checks (a SECURITY_STATUS or an HRESULT such as CERT_E_EXPIRED: "The certificate has expired
// (0x800B0101)").
#pragma once

#include <string>

namespace tarsel::net {

// The system's description of `code`, UTF-8, without the line break and full stop it ends with; empty when the
// system has none.
std::string SystemWords(unsigned long code);

std::string SocketErrorText(int code);
std::string SecurityErrorText(long code);

}  // namespace tarsel::net
