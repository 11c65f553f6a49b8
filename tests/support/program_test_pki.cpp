#include "support/program_test_pki.h"

#include "support/trusted_test_ca.h"

namespace tarsel::test {
namespace {

struct ProgramPki {
  TestPki pki;
  TrustedTestCa trust{pki};
};

ProgramPki& Held() {
  // Ends with the program: the CA leaves the root store and the folder goes.
  static ProgramPki held;
  return held;
}

}  // namespace

const TestPki& ProgramTestPki() { return Held().pki; }

std::map<std::string, std::string> ProgramTestCaEnvironment() { return Held().trust.Environment(); }

}  // namespace tarsel::test
