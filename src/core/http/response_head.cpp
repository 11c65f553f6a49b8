/*
 * Looks up header fields by name and draws two conclusions from the head: whether the response
 * counts as delivered, and whether its connection can serve again.
 */
#include "core/http/response_head.h"

#include "core/http/ascii_text.h"

namespace tarsel::http {

const HeaderField* ResponseHead::Find(std::string_view name) const {
  for (const auto& field : fields)
    if (EqualsIgnoreCase(field.name, name)) return &field;
  return nullptr;
}

// The views point into fields, so they are valid only while the head lives and its fields are
// unchanged.
std::vector<std::string_view> ResponseHead::All(std::string_view name) const {
  std::vector<std::string_view> values;
  for (const auto& field : fields)
    if (EqualsIgnoreCase(field.name, name)) values.emplace_back(field.value);
  return values;
}

std::optional<std::string> ResponseFailure(const ResponseHead& head) {
  const std::string status_text =
      "HTTP " + std::to_string(head.status) + (head.reason.empty() ? "" : " " + head.reason);
  if (head.status >= 200 && head.status <= 299) {
    if (head.status != 201 && head.Find("Location") != nullptr)
      return status_text + ": the response names another location, which is not followed";
    return std::nullopt;
  }
  // Only the wording depends on this test; a 304 fails as well, but with the general message
  // below.
  if (head.status >= 300 && head.status <= 399 && head.status != 304)
    return status_text + ": redirects are not followed";
  return status_text + ": the host did not deliver the file";
}

bool KeepsConnectionOpen(const ResponseHead& head) {
  bool close = false;
  bool keep_alive = false;
  for (std::string_view value : head.All("Connection")) {
    ForEachListElement(value, [&](std::string_view token) {
      if (EqualsIgnoreCase(token, "close")) close = true;
      if (EqualsIgnoreCase(token, "keep-alive")) keep_alive = true;
    });
  }
  // A "close" outranks "keep-alive" when both appear, in whichever order or field.
  if (close) return false;
  return head.minor_version >= 1 || keep_alive;
}

}  // namespace tarsel::http
