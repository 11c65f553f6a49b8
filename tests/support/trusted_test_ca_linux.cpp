/*
 * Points SSL_CERT_FILE at the test CA for the object's lifetime and puts the earlier state back
 * afterwards.
 */
#include <cstdlib>

#include "support/trusted_test_ca.h"

namespace tarsel::test {

namespace {
constexpr char kCertFile[] = "SSL_CERT_FILE";
}  // namespace

TrustedTestCa::TrustedTestCa(const TestPki& pki) : ca_file_(pki.File("ca.pem")) {
  if (const char* previous = std::getenv(kCertFile)) {
    previous_ = previous;
    // Tells a variable set to empty text from an unset one, which the destructor must remove.
    had_previous_ = true;
  }
  setenv(kCertFile, ca_file_.c_str(), 1);
}

TrustedTestCa::~TrustedTestCa() {
  if (had_previous_) {
    setenv(kCertFile, previous_.c_str(), 1);
  } else {
    unsetenv(kCertFile);
  }
}

std::map<std::string, std::string> TrustedTestCa::Environment() const { return {{kCertFile, ca_file_}}; }

}  // namespace tarsel::test
