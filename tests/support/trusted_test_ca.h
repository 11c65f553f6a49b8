// The test CA of a TestPki, trusted the way each platform trusts a root, for this test program and the launchers
// it starts, as long as the object lives:
// - Linux (OpenSSL): SSL_CERT_FILE names the CA's file, which the client's default verify paths then read instead
//   of the system's bundle; a launcher started with its own environment is given Environment().
// - Windows (Wine): the CA is in the current user's root store of the test prefix, which every program of the prefix
//   reads; it is taken out again at the end.
// Nothing here touches the machine's own trust store.
#pragma once

#include <map>
#include <string>

#include "support/tls_test_host.h"

namespace tarsel::test {

class TrustedTestCa {
 public:
  explicit TrustedTestCa(const TestPki& pki);
  ~TrustedTestCa();
  TrustedTestCa(const TrustedTestCa&) = delete;
  TrustedTestCa& operator=(const TrustedTestCa&) = delete;

  // What a launcher's environment needs for the CA (empty where trust is not a matter of the environment).
  std::map<std::string, std::string> Environment() const;

 private:
  std::string ca_file_;
  std::string previous_;  // SSL_CERT_FILE before (Linux)
  bool had_previous_ = false;
};

}  // namespace tarsel::test
