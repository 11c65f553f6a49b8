/*
 * Wraps text in single quotes for the shell, so that it's becomes 'it'\''s'.
 */
#include "support/machine_command.h"

namespace tarsel::test {

std::string ShellQuoted(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) {
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

}  // namespace tarsel::test
