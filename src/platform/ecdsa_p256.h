// ECDSA verification over P-256 with SHA-256, by the system's CNG (bcrypt.dll).
#pragma once

#include <span>
#include <string_view>

#include "core/update/release_signature.h"

namespace tarsel {

// True when `signature` (r || s) signs the SHA-256 of the concatenated `message` parts under `key`. A signature
// CNG does not accept, for whatever reason it gives, is false. Throws Win32Error (carrying the NTSTATUS) when
// the check cannot be made: CNG cannot open an algorithm, hash, or take the key (a point not on the curve).
bool VerifyEcdsaP256Sha256(const P256PublicKey& key, std::span<const std::string_view> message,
                           const ReleaseSignature& signature);

}  // namespace tarsel
