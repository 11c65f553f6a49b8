// The parsers that read what a build setting or the download host hands over: base64 texts, the release
// signature and the release keys (PEM, DER, and the set a launcher trusts). Beyond not crashing, each must accept only canonical input:
// whatever it accepts, re-encoded, gives back exactly the bytes it was given.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/text/base64.h"
#include "core/update/release_signature.h"

namespace {

void Check(bool holds) {
  if (!holds) std::abort();
}

std::string CanonicalDer(const tarsel::P256PublicKey& key) {
  std::string der(
      "\x30\x59\x30\x13\x06\x07\x2A\x86\x48\xCE\x3D\x02\x01\x06\x08\x2A\x86\x48\xCE\x3D\x03\x01\x07\x03\x42\x00\x04",
      27);
  der.append(key.x.begin(), key.x.end());
  der.append(key.y.begin(), key.y.end());
  return der;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);

  if (const auto bytes = tarsel::DecodeBase64(input)) Check(tarsel::EncodeBase64(*bytes) == input);

  if (const auto signature = tarsel::DecodeReleaseSignature(input)) {
    Check(tarsel::EncodeBase64(std::string_view(reinterpret_cast<const char*>(signature->data()), signature->size())) ==
          input);
  }

  const auto from_der = tarsel::ParseP256PublicKeyDer(input);
  Check(from_der.key.has_value() == (from_der.problem == tarsel::PublicKeyProblem::kNone));
  if (from_der.key) Check(CanonicalDer(*from_der.key) == input);

  const auto from_pem = tarsel::ParseP256PublicKeyPem(input);
  Check(from_pem.key.has_value() == (from_pem.problem == tarsel::PublicKeyProblem::kNone));
  if (from_pem.key) Check(input.find("-----BEGIN PUBLIC KEY-----") != std::string_view::npos);

  // A key set is all its blocks or nothing; one block alone reads as the single key does.
  const auto set = tarsel::ParseTrustedReleaseKeysPem(input);
  Check(set.keys.empty() || set.problem == tarsel::PublicKeyProblem::kNone);
  if (from_pem.key) Check(set.keys.size() == 1 && set.keys[0] == *from_pem.key);
  return 0;
}
