#include "net/tls_credentials_win.h"

// SCH_CREDENTIALS and TLS_PARAMETERS are declared only with SCHANNEL_USE_BLACKLISTS, and need UNICODE_STRING.
// clang-format off
#include <windows.h>
#include <winternl.h>
#define SCHANNEL_USE_BLACKLISTS
#include <schannel.h>
// clang-format on

#include "net/network_error.h"
#include "net/system_error_text_win.h"

namespace tarsel::net {
namespace {

// Never the system's own validation (it may be off, and Wine's does none), never a client certificate of the
// user's, never a weak cipher.
constexpr DWORD kCredentialFlags = SCH_CRED_MANUAL_CRED_VALIDATION | SCH_CRED_NO_DEFAULT_CREDS | SCH_USE_STRONG_CRYPTO;

SECURITY_STATUS Acquire(void* credentials, UniqueCredentials& into) {
  TimeStamp expiry{};
  const SECURITY_STATUS status =
      Sspi().AcquireCredentialsHandleW(nullptr, const_cast<wchar_t*>(UNISP_NAME_W), SECPKG_CRED_OUTBOUND, nullptr,
                                       credentials, nullptr, nullptr, into.ToFill(), &expiry);
  if (status == SEC_E_OK) into.Adopt();
  return status;
}

}  // namespace

UniqueCredentials AcquireTlsCredentials() {
  UniqueCredentials credentials;
  // Windows 10 1809 and later: SCH_CREDENTIALS, the only kind that can bring TLS 1.3. It names what is off, so
  // that a newer protocol is taken as it comes. (Wine takes these credentials and ignores what is off: the stream
  // checks the protocol again after the handshake.)
  TLS_PARAMETERS parameters{};
  parameters.grbitDisabledProtocols =
      SP_PROT_SSL2_CLIENT | SP_PROT_SSL3_CLIENT | SP_PROT_TLS1_0_CLIENT | SP_PROT_TLS1_1_CLIENT;
  SCH_CREDENTIALS current{};
  current.dwVersion = SCH_CREDENTIALS_VERSION;
  current.dwFlags = kCredentialFlags;
  current.cTlsParameters = 1;
  current.pTlsParameters = &parameters;
  if (Acquire(&current, credentials) == SEC_E_OK) return credentials;

  // Older systems do not know that kind and refuse it: SCHANNEL_CRED naming TLS 1.2. An empty list would mean the
  // system's defaults, which take TLS 1.0 on Windows 7.
  SCHANNEL_CRED older{};
  older.dwVersion = SCHANNEL_CRED_VERSION;
  older.dwFlags = kCredentialFlags;
  older.grbitEnabledProtocols = SP_PROT_TLS1_2_CLIENT;
  const SECURITY_STATUS status = Acquire(&older, credentials);
  if (status != SEC_E_OK)
    throw NetworkError("TLS cannot be set up: the system gives no TLS 1.2 credentials: " + SecurityErrorText(status));
  return credentials;
}

}  // namespace tarsel::net
