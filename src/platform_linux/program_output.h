// A short run of another program whose answer on standard output decides something, bounded in time: a program
// that hangs, or starts processes of its own that do, never holds the launcher.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace tarsel {

// Starts `program` with `arguments` (its standard input /dev/null, its standard error the launcher's, no other
// descriptor of the launcher's) and returns what it printed, when it ended with exit code 0 within `limit` having
// printed at most `max_bytes`. nullopt when it cannot be started, fails, dies by a signal, prints more, or is still
// running at the limit. Whatever the outcome, the program and every process it started in its process group are
// gone when this returns.
std::optional<std::string> OutputOfProgram(const std::string& program, const std::vector<std::string>& arguments,
                                           std::chrono::milliseconds limit, size_t max_bytes);

}  // namespace tarsel
