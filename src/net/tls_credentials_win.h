// Schannel's client credentials: TLS 1.2 and 1.3 where the system has them, asked for by name, so that Windows 7
// (whose Schannel has TLS 1.2 but does not offer it unless asked) speaks TLS 1.2 too. The certificate is left to
// tls_certificate_check_win, which checks it every time.
#pragma once

#include "net/sspi_handles_win.h"

namespace tarsel::net {

// Throws NetworkError when the system has no credentials of either kind to give.
UniqueCredentials AcquireTlsCredentials();

}  // namespace tarsel::net
