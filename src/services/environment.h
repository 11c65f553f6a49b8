// The process's environment, read the way each platform stores it.
#pragma once

#include <optional>
#include <string>

namespace tarsel {

// The value of the variable `name` as UTF-8; nullopt when it is not set or is empty.
std::optional<std::string> EnvironmentValue(const char* name);

}  // namespace tarsel
