#include "update/release_verification.h"

#include <stdexcept>

#include "core/update/release_signature.h"
#include "update/ecdsa_p256.h"
#include "update/update_public_key.h"

namespace tarsel {

// A key the cryptography would not take (a point off the curve) is no key: such a build asks for no update.
bool HoldsReleaseKey() {
  const auto key = ParseP256PublicKeyPem(kUpdatePublicKeyPem).key;
  return key && IsUsableP256PublicKey(*key);
}

bool IsWellFormedReleaseSignature(std::string_view signature_base64) {
  return DecodeReleaseSignature(signature_base64).has_value();
}

bool IsReleaseSignedBy(std::string_view public_key_pem, std::string_view version_utf8, std::string_view executable,
                       std::string_view signature_base64) {
  const auto key = ParseP256PublicKeyPem(public_key_pem).key;
  if (!key) return false;
  const auto signature = DecodeReleaseSignature(signature_base64);
  if (!signature) return false;
  const auto message = SignedReleaseMessage(version_utf8, executable);
  try {
    return VerifyEcdsaP256Sha256(*key, message, *signature);
  } catch (const std::runtime_error&) {
    return false;  // a check that cannot be made is a check that failed
  }
}

bool IsGenuineRelease(std::string_view version_utf8, std::string_view executable, std::string_view signature_base64) {
  return IsReleaseSignedBy(kUpdatePublicKeyPem, version_utf8, executable, signature_base64);
}

}  // namespace tarsel
