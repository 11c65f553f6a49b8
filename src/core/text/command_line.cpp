#include "core/text/command_line.h"

namespace tarsel {
namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t'; }

// Reads the argument that starts at `at` (after skipping white space); nullopt at the end of the line.
std::optional<std::string> NextArgument(std::string_view line, size_t& at) {
  while (at < line.size() && IsSpace(line[at])) ++at;
  if (at >= line.size()) return std::nullopt;
  std::string argument;
  bool quoted = false;
  for (; at < line.size(); ++at) {
    const char c = line[at];
    if (c == '"') {
      quoted = !quoted;
    } else if (!quoted && IsSpace(c)) {
      break;
    } else {
      argument += c;
    }
  }
  return argument;
}

}  // namespace

std::optional<std::string> FirstArgument(std::string_view command_line) {
  size_t at = 0;
  if (!NextArgument(command_line, at)) return std::nullopt;  // the program name
  return NextArgument(command_line, at);
}

}  // namespace tarsel
