// The system's words for a failure of SSPI or of the certificate checks (a SECURITY_STATUS or an HRESULT such as
// CERT_E_EXPIRED), with its code: "The certificate has expired (0x800B0101)".
#pragma once

#include <string>

namespace tarsel::net {

std::string SecurityErrorText(long code);

}  // namespace tarsel::net
