// Whether a public key is a point of the P-256 curve: the release-key check's own refusal, the same on every
// platform whatever its cryptography library takes (some take any pair of numbers and only fail the signature).
#pragma once

#include "core/update/release_signature.h"

namespace tarsel {

// True when X and Y are below the field's prime and y² = x³ − 3x + b (mod p).
bool IsPointOnP256(const P256PublicKey& key);

}  // namespace tarsel
