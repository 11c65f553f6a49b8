#include "manifest_text.h"

#include <stdexcept>

#include "core/update/release_signature.h"

namespace tarsel::signing {

std::optional<std::string> VersionProblem(std::string_view version) {
  if (version.empty()) return "the version is empty";
  for (const char c : version) {
    if (c < 0x20 || c > 0x7E) return "the version must be printable ASCII, without line breaks";
  }
  if (version.front() == ' ' || version.back() == ' ') return "the version must not begin or end with a blank";
  for (const char quote : {'"', '\''}) {
    if (version.front() == quote || version.back() == quote)
      return "the version must not begin or end with a quotation mark";
  }
  return std::nullopt;
}

std::string ManifestText(std::string_view version, std::span<const std::string> signatures_base64) {
  if (signatures_base64.size() > kReleaseSignatureNames.size())
    throw std::invalid_argument("a manifest carries at most two signatures");
  std::string text = "[version]\r\ncurrentversion=";
  text += version;
  text += "\r\n";
  for (size_t i = 0; i < signatures_base64.size(); ++i) {
    text += kReleaseSignatureNames[i];
    text += '=';
    text += signatures_base64[i];
    text += "\r\n";
  }
  return text;
}

}  // namespace tarsel::signing
