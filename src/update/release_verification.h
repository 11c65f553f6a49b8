// Whether a downloaded executable is a release signed with a key this build trusts.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace tarsel {

// True when this build trusts at least one usable release key. A build without one never takes an update.
bool HoldsReleaseKey();

// False for a manifest signature value that no key could ever accept (missing or malformed).
bool IsWellFormedReleaseSignature(std::string_view signature_base64);

// True when at least one of the manifest's signature values (see kReleaseSignatureNames) is well formed. A
// manifest without one is refused before anything is downloaded.
bool HasWellFormedReleaseSignature(std::span<const std::string> signatures_base64);

// True only when one of `signatures_base64` (the manifest's signature values) is a valid signature of
// `version_utf8` (the manifest's "currentversion" value as read), "\n" and `executable` under one of the release
// keys built into this program. Malformed and missing values count for nothing. False when no key is built in, no
// signature holds, or the check cannot be made at all: an update that cannot be proven genuine is never written
// or run.
bool IsGenuineRelease(std::string_view version_utf8, std::string_view executable,
                      std::span<const std::string> signatures_base64);
// The same for a manifest with one signature value.
bool IsGenuineRelease(std::string_view version_utf8, std::string_view executable, std::string_view signature_base64);

// The same check under the keys given as PEM text (ParseTrustedReleaseKeysPem; empty: no key).
bool IsReleaseSignedBy(std::string_view trusted_keys_pem, std::string_view version_utf8, std::string_view executable,
                       std::span<const std::string> signatures_base64);
bool IsReleaseSignedBy(std::string_view trusted_keys_pem, std::string_view version_utf8, std::string_view executable,
                       std::string_view signature_base64);

}  // namespace tarsel
