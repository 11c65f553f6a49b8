// Signing releases in a test, as the signing tool does for a real one: ECDSA P-256 over SHA-256 of the version
// text, "\n" and the executable's bytes, made by the system's CNG with the repository's test key (tests/keys/).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/update/release_signature.h"

namespace tarsel::test {

struct P256PrivateKey {
  std::array<uint8_t, 32> d{};  // the secret scalar, big-endian
  P256PublicKey public_key;
};

// The key of a PEM "PRIVATE KEY" block (PKCS#8, as openssl writes it): an EC key on prime256v1 whose
// ECPrivateKey carries the public point. Throws std::invalid_argument for anything else.
P256PrivateKey ParseP256PrivateKeyPem(std::string_view pem);

// tests/keys/release-test-private.pem, whose public half every test program and the keyed launchers hold.
const P256PrivateKey& TestReleaseKey();

// tests/keys/release-test-next-private.pem, the key releases move to in the rotation tests.
const P256PrivateKey& NextReleaseKey();

// A new key of CNG's making: its signatures are well formed, and no launcher accepts them.
P256PrivateKey NewP256Key();

// The manifest's "signature" value for `version` and `executable` under `key`: base64 of r || s.
std::string SignRelease(const P256PrivateKey& key, std::string_view version, std::string_view executable);

}  // namespace tarsel::test
