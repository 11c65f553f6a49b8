#include "core/text/command_line.h"

#include <gtest/gtest.h>

namespace tarsel {
namespace {

TEST(FirstArgument, SplitsLikeWindowsCommandLines) {
  struct Case {
    const char* line;
    std::optional<std::string> first;
  };
  const Case cases[] = {
      {R"("C:\Games\my launcher.exe_update.exe" updateversion)", "updateversion"},
      {R"(C:\launcher.exe updateversion extra)", "updateversion"},
      {"launcher.exe\tupdateversion", "updateversion"},
      {R"(launcher.exe "update"version)", "updateversion"},  // quotes are removed, not separators
      {R"(launcher.exe "two words")", "two words"},
      {R"(launcher.exe UpdateVersion)", "UpdateVersion"},
      {"launcher.exe", std::nullopt},
      {"launcher.exe   ", std::nullopt},
      {"", std::nullopt},
      {R"("C:\a b\launcher.exe")", std::nullopt},
      {R"(launcher.exe "")", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(FirstArgument(c.line), c.first) << c.line;
}

}  // namespace
}  // namespace tarsel
