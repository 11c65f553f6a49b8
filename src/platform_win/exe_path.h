// The running executable's full path, as the process reports it; read afresh at each use.
#pragma once

#include <string>

namespace tarsel {

std::wstring ExecutablePath();

}  // namespace tarsel
