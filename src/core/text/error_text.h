// The text of the error box for an error that escaped a handler.
#pragma once

#include <exception>
#include <string>

namespace tarsel {

// The message of the innermost cause of a nested chain (std::nested_exception) whose message is not
// empty; the outermost message when every inner one is empty. A "." is added when the text's last
// character has a code above that of "." (so "!" and "." end a text as they are). UTF-8.
std::string ErrorBoxText(std::exception_ptr error);

// The "." rule alone, for a UTF-8 text.
std::string WithFullStop(std::string text);

}  // namespace tarsel
