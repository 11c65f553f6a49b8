#include "core/text/error_text.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace tarsel {
namespace {

std::exception_ptr Nested(const char* outer, const char* inner) {
  try {
    try {
      throw std::runtime_error(inner);
    } catch (...) {
      std::throw_with_nested(std::runtime_error(outer));
    }
  } catch (...) {
    return std::current_exception();
  }
}

TEST(ErrorBoxText, TakesTheInnermostNonEmptyCause) {
  EXPECT_EQ(ErrorBoxText(Nested("outer", "inner cause")), "inner cause.");
  EXPECT_EQ(ErrorBoxText(Nested("outer", "")), "outer.");
  EXPECT_EQ(ErrorBoxText(std::make_exception_ptr(std::runtime_error("plain"))), "plain.");
  EXPECT_EQ(ErrorBoxText(std::make_exception_ptr(42)), "");
}

TEST(ErrorBoxText, AddsAFullStopAfterCharactersAboveIt) {
  EXPECT_EQ(WithFullStop("网络出错!"), "网络出错!");
  EXPECT_EQ(WithFullStop("done."), "done.");
  EXPECT_EQ(WithFullStop("'x' 不是有效的整数值"), "'x' 不是有效的整数值.");
  EXPECT_EQ(WithFullStop("(code 5)"), "(code 5)");  // ")" lies below "."
  EXPECT_EQ(WithFullStop("path\\"), "path\\.");
  EXPECT_EQ(WithFullStop("end-"), "end-");  // "-" lies below "."
  EXPECT_EQ(WithFullStop("end/"), "end/.");
  EXPECT_EQ(WithFullStop(""), "");
}

}  // namespace
}  // namespace tarsel
