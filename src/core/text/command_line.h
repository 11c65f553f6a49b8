// The launcher reads one thing from its command line: whether its first argument is "updateversion".
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tarsel {

// The first argument after the program name: arguments are separated by blanks and tabs outside double
// quotation marks, and the quotation marks are removed. nullopt when there is none.
std::optional<std::string> FirstArgument(std::string_view command_line);

}  // namespace tarsel
