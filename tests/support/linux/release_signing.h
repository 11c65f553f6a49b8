// A Linux release as a test publishes it: where the launcher looks for it, its manifest, and its signature made as
// the signing tool makes a real one (its own ReleaseSigner, over OpenSSL): the manifest's "signature" value for a
// version and a program's bytes.
#pragma once

#include <string>
#include <string_view>

namespace tarsel::test {

inline constexpr char kLinuxManifestPath[] = "/velmora/kfd_brevik/linux-x86_64/app.ini";
inline constexpr char kLinuxProgramPath[] = "/velmora/kfd_brevik/linux-x86_64/brevik";

// With no signature line when there is no signature.
inline std::string Manifest(const std::string& version, const std::string& signature = "") {
  std::string text = "[version]\r\ncurrentversion=" + version + "\r\n";
  if (!signature.empty()) text += "signature=" + signature + "\r\n";
  return text;
}

// Under tests/keys/release-test-private.pem, whose public half the tests' launchers hold.
std::string TestKeySignature(std::string_view version, std::string_view program);

// Under a key made for the call: well formed, and no launcher accepts it.
std::string OtherKeySignature(std::string_view version, std::string_view program);

}  // namespace tarsel::test
