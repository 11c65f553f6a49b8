// Whether a downloaded executable is a release signed with the key this build holds.
#pragma once

#include <string_view>

namespace tarsel {

// True when this build holds a usable release key. A build without one never takes an update.
bool HoldsReleaseKey();

// False for a manifest "signature" value that no key could ever accept (missing or malformed): such an update is
// refused before anything is downloaded.
bool IsWellFormedReleaseSignature(std::string_view signature_base64);

// True only when `signature_base64` (the manifest's "signature" value) is a valid signature of
// `version_utf8` (the manifest's "currentversion" value as read), "\n" and `executable` under the release key
// built into this program. False when no key is built in, the signature is missing or malformed, the check
// fails, or it cannot be made at all: an update that cannot be proven genuine is never written or run.
bool IsGenuineRelease(std::string_view version_utf8, std::string_view executable, std::string_view signature_base64);

// The same check under the key given as PEM text (empty: no key).
bool IsReleaseSignedBy(std::string_view public_key_pem, std::string_view version_utf8, std::string_view executable,
                       std::string_view signature_base64);

}  // namespace tarsel
