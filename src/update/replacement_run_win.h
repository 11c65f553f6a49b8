// The second half of an update: the new copy, started as "<old name>_update.exe updateversion", waits until
// the old executable's file can be removed, removes it and takes over its name.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "update/update_limits.h"

namespace tarsel {

// Acts only when the command line's first argument is exactly "updateversion" (then it pauses first) and
// `executable` ends exactly in "_update.exe". Returns the path the launcher now lives under when the move
// took place; nullopt when nothing moved (no replacement run, the old file could not be removed in time, or
// the move failed) and the copy runs on from its own file.
std::optional<std::wstring> RunReplacement(std::string_view command_line, const std::wstring& executable,
                                           const ReplacementLimits& limits = {});

}  // namespace tarsel
