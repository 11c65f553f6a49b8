// The processor time this process has used so far (user and kernel, all threads), for tests that show a
// wait does not spin: getrusage natively, GetProcessTimes under Windows.
#pragma once

#include <chrono>

namespace tarsel::test {

std::chrono::microseconds ProcessCpuTime();

}  // namespace tarsel::test
