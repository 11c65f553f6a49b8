// How many descriptors (Linux) or handles (Windows) the test process holds: a socket that was not closed shows here.
#pragma once

#include <cstddef>

namespace tarsel::test {

size_t OpenHandleCount();

}  // namespace tarsel::test
