// A body in a failed comparison is printed as the text it holds.
#pragma once

#include <gtest/gtest.h>

#include <ostream>

#include "core/http/body_buffer.h"

namespace tarsel::http {

inline void PrintTo(const BodyBuffer& body, std::ostream* out) { *out << ::testing::PrintToString(body.view()); }

}  // namespace tarsel::http
