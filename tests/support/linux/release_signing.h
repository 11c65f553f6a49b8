// Signing releases in a Linux test, as the signing tool does for a real one (its own ReleaseSigner, over OpenSSL):
// the manifest's "signature" value for a version and a program's bytes.
#pragma once

#include <string>
#include <string_view>

namespace tarsel::test {

// Under tests/keys/release-test-private.pem, whose public half the tests' launchers hold.
std::string TestKeySignature(std::string_view version, std::string_view program);

// Under a key made for the call: well formed, and no launcher accepts it.
std::string OtherKeySignature(std::string_view version, std::string_view program);

}  // namespace tarsel::test
