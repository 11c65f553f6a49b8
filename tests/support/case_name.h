// Names for the rows of a table of cases, made from each row's description so that GoogleTest prints and filters
// them by what they test: "a form POST answered 302 ..." becomes "AFormPOSTAnswered302...".
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace tarsel::test {

inline std::string CamelCaseName(const std::string& what) {
  std::string name;
  bool capital = true;
  for (const char c : what) {
    if (!std::isalnum(static_cast<unsigned char>(c))) {
      capital = true;
      continue;
    }
    name += capital ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
    capital = false;
  }
  return name;
}

// For INSTANTIATE_TEST_SUITE_P over rows that have a `what`.
template <typename Case>
std::string CaseName(const ::testing::TestParamInfo<Case>& param) {
  return CamelCaseName(param.param.what);
}

}  // namespace tarsel::test
