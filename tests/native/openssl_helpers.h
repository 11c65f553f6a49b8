// OpenSSL on the native side of the tests: an independent second opinion on keys, base64 and signatures.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace tarsel::test {

// OpenSSL's own base64 decoding of a canonical text; throws when OpenSSL refuses it.
std::string OpenSslBase64Decode(const std::string& text);

// True when `signature` (r || s, 64 bytes) signs SHA-256(`message`) under the PEM public key.
bool OpenSslVerifies(const std::string& public_key_pem, std::string_view message, std::string_view signature);

// Runs a shell command with its output in `log`; its exit code.
int RunCommand(const std::string& command, const std::filesystem::path& log);

// A text as one argument of a POSIX shell.
std::string ShellQuote(const std::string& text);

// The value of `key` in the manifest text ("key=value" lines ending in CRLF); empty when missing.
std::string ManifestValue(const std::string& manifest, const std::string& key);

// What the launcher would check, rebuilt by hand rather than through the core's layout function: the manifest's
// signature value `name` signs its "currentversion", "\n" and `executable` under the PEM public key file.
bool ManifestSigns(const std::string& manifest, const std::string& executable,
                   const std::filesystem::path& public_key, const std::string& name = "signature");

}  // namespace tarsel::test
