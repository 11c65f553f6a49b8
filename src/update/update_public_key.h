// The release keys built into this executable.
#pragma once

namespace tarsel {

// PEM text of the ECDSA P-256 public keys that downloaded updates must be signed with, one "PUBLIC KEY" block
// after another (a release signed by any of them is genuine); empty when the build names none, and then every
// update is refused. Defined once per executable rather than in a library, so that copies of the program can
// differ in their keys: the launcher's definition is generated from its build
// setting (tarsel_add_launcher), the test programs' is tests/support/test_update_public_key.cpp.
extern const char kUpdatePublicKeyPem[];

}  // namespace tarsel
