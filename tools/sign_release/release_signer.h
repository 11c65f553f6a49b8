// Signs releases with an ECDSA P-256 private key, through OpenSSL's libcrypto.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "core/update/release_signature.h"

struct evp_pkey_st;

namespace tarsel::signing {

class ReleaseSigner {
 public:
  // From the PEM text of a P-256 private key ("PRIVATE KEY" or "EC PRIVATE KEY"). Throws std::runtime_error
  // for anything else, a public key or another curve included.
  static ReleaseSigner FromPrivateKeyPem(std::string_view pem);

  // The signature of the release; checked against the public half before it is handed out.
  ReleaseSignature Sign(std::string_view version_utf8, std::string_view executable) const;

  // The public half as a PEM "PUBLIC KEY" block, the form the launcher's build takes.
  std::string PublicKeyPem() const;

 private:
  struct KeyDeleter {
    void operator()(evp_pkey_st* key) const;
  };
  explicit ReleaseSigner(evp_pkey_st* key) : key_(key) {}
  std::unique_ptr<evp_pkey_st, KeyDeleter> key_;
};

}  // namespace tarsel::signing
