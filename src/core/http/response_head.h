// The status line and header fields of a response, and what they decide: success or failure, and
// whether the connection may carry the next request.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarsel::http {

struct HeaderField {
  std::string name;
  std::string value;  // blanks around it removed; folded lines joined with one blank
};

struct ResponseHead {
  int minor_version = 0;  // HTTP/1.<minor_version>
  int status = 0;
  std::string reason;
  std::vector<HeaderField> fields;

  // The first field of that name (case-insensitive), or nullptr.
  const HeaderField* Find(std::string_view name) const;
  // The values of every field of that name, in order.
  std::vector<std::string_view> All(std::string_view name) const;
};

// Why a final response cannot be taken as the file asked for, or nullopt when it can: a 2xx status
// without "Location" (201 may carry one). Redirects are never followed, so a 3xx fails like a 4xx.
std::optional<std::string> ResponseFailure(const ResponseHead& head);

// HTTP/1.1 keeps the connection unless "Connection: close"; HTTP/1.0 closes it unless "keep-alive".
bool KeepsConnectionOpen(const ResponseHead& head);

}  // namespace tarsel::http
