// The release key built into this executable.
#pragma once

namespace tarsel {

// PEM text of the ECDSA P-256 public key that downloaded updates must be signed with; empty when the build
// names none, and then every update is refused. Defined once per executable rather than in a library, so
// that copies of the program can differ in their key: the launcher's definition is generated from its build
// setting (tarsel_add_launcher), the test programs' is tests/support/test_update_public_key.cpp.
extern const char kUpdatePublicKeyPem[];

}  // namespace tarsel
