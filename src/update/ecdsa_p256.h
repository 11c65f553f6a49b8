// ECDSA verification over P-256 with SHA-256, by the system's own cryptography: CNG (bcrypt.dll) on Windows
// (ecdsa_p256_win.cpp), OpenSSL's libcrypto on Linux (ecdsa_p256_linux.cpp).
#pragma once

#include <span>
#include <string_view>

#include "core/update/release_signature.h"

namespace tarsel {

// True when `signature` (r || s) signs the SHA-256 of the concatenated `message` parts under `key`. A signature
// the library does not accept, for whatever reason it gives, is false. Throws a std::runtime_error (on Windows a
// Win32Error carrying the NTSTATUS) when the check cannot be made: the library cannot hash or take the key (a
// point not on the curve).
bool VerifyEcdsaP256Sha256(const P256PublicKey& key, std::span<const std::string_view> message,
                           const ReleaseSignature& signature);

// The key check of its own: true when the library takes `key` as a P-256 public key, a point on the curve.
bool IsUsableP256PublicKey(const P256PublicKey& key);

}  // namespace tarsel
