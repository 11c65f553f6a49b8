#include "update/release_verification.h"

#include <stdexcept>

#include "core/update/release_signature.h"
#include "update/ecdsa_p256.h"
#include "update/update_public_key.h"

namespace tarsel {

bool HoldsReleaseKey() { return !ParseTrustedReleaseKeysPem(kUpdatePublicKeyPem).keys.empty(); }

bool IsWellFormedReleaseSignature(std::string_view signature_base64) {
  return DecodeReleaseSignature(signature_base64).has_value();
}

bool HasWellFormedReleaseSignature(std::span<const std::string> signatures_base64) {
  return !WellFormedReleaseSignatures(signatures_base64).empty();
}

bool IsReleaseSignedBy(std::string_view trusted_keys_pem, std::string_view version_utf8, std::string_view executable,
                       std::span<const std::string> signatures_base64) {
  const auto keys = ParseTrustedReleaseKeysPem(trusted_keys_pem).keys;
  const auto signatures = WellFormedReleaseSignatures(signatures_base64);
  const auto message = SignedReleaseMessage(version_utf8, executable);
  for (const P256PublicKey& key : keys) {
    for (const ReleaseSignature& signature : signatures) {
      try {
        if (VerifyEcdsaP256Sha256(key, message, signature)) return true;
      } catch (const std::runtime_error&) {
        // A check that cannot be made is a check that failed; another key may still hold.
      }
    }
  }
  return false;
}

bool IsReleaseSignedBy(std::string_view trusted_keys_pem, std::string_view version_utf8, std::string_view executable,
                       std::string_view signature_base64) {
  const std::string signatures[] = {std::string(signature_base64)};
  return IsReleaseSignedBy(trusted_keys_pem, version_utf8, executable, signatures);
}

bool IsGenuineRelease(std::string_view version_utf8, std::string_view executable,
                      std::span<const std::string> signatures_base64) {
  return IsReleaseSignedBy(kUpdatePublicKeyPem, version_utf8, executable, signatures_base64);
}

bool IsGenuineRelease(std::string_view version_utf8, std::string_view executable, std::string_view signature_base64) {
  return IsReleaseSignedBy(kUpdatePublicKeyPem, version_utf8, executable, signature_base64);
}

}  // namespace tarsel
