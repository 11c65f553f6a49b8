// One test PKI for a whole test program, made on first use, its CA trusted (TrustedTestCa) from then until the
// program ends. One for all: the chain engine of Windows may keep the roots it has read for the process's life, so a
// second CA made later in the same program could go unseen.
#pragma once

#include <map>
#include <string>

#include "support/tls_test_host.h"

namespace tarsel::test {

const TestPki& ProgramTestPki();

// What a launcher started with an environment of the test's making needs to trust the CA too.
std::map<std::string, std::string> ProgramTestCaEnvironment();

}  // namespace tarsel::test
