// Whether a folder the launcher keeps its files in can hold them: made when it is missing, and then a folder it
// can write into. A home folder where the name is taken by a file, or a folder of someone else's, is a fact of
// the player's machine, not a reason to fail.
#pragma once

#include <optional>
#include <string>

namespace tarsel {

// Nothing when `path` is (or has now been made) a folder the launcher can create files in; otherwise the reason
// it is not, in the system's words.
std::optional<std::string> WhyFolderUnusable(const std::string& path);

}  // namespace tarsel
