#include "update/release_verification.h"

#include <algorithm>
#include <stdexcept>

#include "core/update/release_signature.h"
#include "update/ecdsa_p256.h"
#include "update/update_public_key.h"

namespace tarsel {

// A key the cryptography would not take (a point off the curve) is no key; one bad key in the set makes the set
// untrusted, as its reader does with a block it cannot read: such a build asks for no update.
bool HoldsReleaseKey() {
  const auto keys = ParseTrustedReleaseKeysPem(kUpdatePublicKeyPem).keys;
  return !keys.empty() && std::all_of(keys.begin(), keys.end(), [](const P256PublicKey& key) {
    return IsUsableP256PublicKey(key);
  });
}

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
