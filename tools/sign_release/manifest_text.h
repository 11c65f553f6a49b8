// The update manifest as the launcher reads it: an INI file with one section.
#pragma once

#include <optional>
#include <string>
#include <span>
#include <string_view>

namespace tarsel::signing {

// Why the launcher would read `version` back as another text (and so never accept its signature), or nullopt
// when it reads it back unchanged. The manifest is read by the Windows INI reader, which trims blanks, strips
// surrounding quotes and takes a file without byte order mark in the system's code page.
std::optional<std::string> VersionProblem(std::string_view version);

// "[version]" with "currentversion" and one line for each signature, named in the order of
// kReleaseSignatureNames ("signature", then "signature2"); CRLF line ends (the form Windows tools write).
std::string ManifestText(std::string_view version, std::span<const std::string> signatures_base64);

}  // namespace tarsel::signing
