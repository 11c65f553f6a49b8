// The release key of every test program that links a launcher: the repository's test key
// (tests/keys/release-test-public.pem), so that tests can check updates signed with its private half. Linked into each test program directly, not
// through the support library, as the one definition of the key in that executable.
#include "update/update_public_key.h"

namespace tarsel {

extern const char kUpdatePublicKeyPem[] = R"tarsel_pem(-----BEGIN PUBLIC KEY-----
MFkwEwYHKoZIzj0CAQYIKoZIzj0DAQcDQgAE1wHaPlPo1KtDw4GICgjHpdTfmzVy
dBWweuxZMNIEqwLs7KLd1nRQZmSBVNCkLMasKBcwcE8Qprapwnt3n3Sljg==
-----END PUBLIC KEY-----
)tarsel_pem";

}  // namespace tarsel
