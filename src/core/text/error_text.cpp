#include "core/text/error_text.h"

#include <stdexcept>
#include <vector>

namespace tarsel {
namespace {

// The last code point of a UTF-8 text (0 for an empty one).
char32_t LastCodePoint(const std::string& text) {
  size_t start = text.size();
  while (start > 0) {
    --start;
    if ((static_cast<unsigned char>(text[start]) & 0xC0) != 0x80) break;
  }
  if (start == text.size()) return 0;
  const auto lead = static_cast<unsigned char>(text[start]);
  const size_t length = text.size() - start;
  char32_t cp = lead;
  if (lead >= 0xF0 && length == 4)
    cp = lead & 0x07;
  else if (lead >= 0xE0 && length == 3)
    cp = lead & 0x0F;
  else if (lead >= 0xC0 && length == 2)
    cp = lead & 0x1F;
  else
    return lead;
  for (size_t i = start + 1; i < text.size(); ++i) cp = (cp << 6) | (static_cast<unsigned char>(text[i]) & 0x3F);
  return cp;
}

// Collects the messages of a nested chain, outermost first.
void Collect(std::exception_ptr error, std::vector<std::string>& messages) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    messages.emplace_back(e.what());
    try {
      std::rethrow_if_nested(e);
    } catch (...) {
      Collect(std::current_exception(), messages);
    }
  } catch (...) {
    messages.emplace_back();
  }
}

}  // namespace

std::string WithFullStop(std::string text) {
  if (!text.empty() && LastCodePoint(text) > U'.') text += '.';
  return text;
}

std::string ErrorBoxText(std::exception_ptr error) {
  if (!error) return {};
  std::vector<std::string> messages;
  Collect(error, messages);
  std::string text;
  for (auto it = messages.rbegin(); it != messages.rend(); ++it) {
    if (!it->empty()) {
      text = *it;
      break;
    }
  }
  return WithFullStop(text);
}

}  // namespace tarsel
