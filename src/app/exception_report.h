// Where an error that escapes a handler ends: the error box. Window procedures, COM methods, the entry
// point and the creation handlers catch everything and call this from their catch block.
#pragma once

#include <exception>

namespace tarsel {

// Shows the error box for `error` (the innermost non-empty cause of a nested chain) and returns.
// Never throws.
void ReportException(std::exception_ptr error) noexcept;

}  // namespace tarsel
