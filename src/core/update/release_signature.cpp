#include "core/update/release_signature.h"

#include <algorithm>
#include <string>

#include "core/text/base64.h"

namespace tarsel {
namespace {

// DER bodies of the two object identifiers a release key must carry.
constexpr std::string_view kIdEcPublicKey{"\x2A\x86\x48\xCE\x3D\x02\x01", 7};   // 1.2.840.10045.2.1
constexpr std::string_view kPrime256v1{"\x2A\x86\x48\xCE\x3D\x03\x01\x07", 8};  // 1.2.840.10045.3.1.7
constexpr uint8_t kSequence = 0x30;
constexpr uint8_t kObjectIdentifier = 0x06;
constexpr uint8_t kBitString = 0x03;
constexpr uint8_t kUncompressedPoint = 0x04;

constexpr std::string_view kPemBegin = "-----BEGIN PUBLIC KEY-----";
constexpr std::string_view kPemEnd = "-----END PUBLIC KEY-----";

PublicKeyParse Refused(PublicKeyProblem problem) { return {std::nullopt, problem}; }

// Reads DER elements one after the other. Lengths must be in their shortest form and lie inside the
// buffer; two length bytes are plenty, since no key this program accepts comes near 64 KiB.
class DerReader {
 public:
  explicit DerReader(std::string_view bytes) : rest_(bytes) {}

  // The content of the next element when it has `tag` and is well formed; false otherwise.
  bool Read(uint8_t tag, std::string_view& content) {
    if (rest_.size() < 2 || Byte(0) != tag) return false;
    size_t length = Byte(1);
    size_t header = 2;
    if (length & 0x80) {
      const size_t count = length & 0x7F;
      if (count == 0 || count > 2 || rest_.size() < 2 + count) return false;  // count 0: indefinite, not DER
      length = 0;
      for (size_t k = 0; k < count; ++k) length = length << 8 | Byte(2 + k);
      if (length < 0x80 || (count == 2 && length < 0x100)) return false;
      header += count;
    }
    if (rest_.size() - header < length) return false;
    content = rest_.substr(header, length);
    rest_.remove_prefix(header + length);
    return true;
  }

  bool AtEnd() const { return rest_.empty(); }

 private:
  uint8_t Byte(size_t i) const { return static_cast<uint8_t>(rest_[i]); }
  std::string_view rest_;
};

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The base64 text of a PEM body: line break, then lines each ended by a line break (LF or CRLF).
std::optional<std::string> PemBodyText(std::string_view body) {
  size_t i = 0;
  auto take_line_end = [&] {
    if (i < body.size() && body[i] == '\r') ++i;
    if (i < body.size() && body[i] == '\n') {
      ++i;
      return true;
    }
    return false;
  };
  if (!take_line_end()) return std::nullopt;
  std::string text;
  while (i < body.size()) {
    const size_t start = i;
    while (i < body.size() && body[i] != '\r' && body[i] != '\n') ++i;
    if (i == start) return std::nullopt;  // an empty line inside the block
    text.append(body.substr(start, i - start));
    if (!take_line_end()) return std::nullopt;  // a CR on its own
  }
  return text;
}

}  // namespace

std::array<std::string_view, 3> SignedReleaseMessage(std::string_view version_utf8, std::string_view executable) {
  return {version_utf8, "\n", executable};
}

std::optional<ReleaseSignature> DecodeReleaseSignature(std::string_view base64) {
  const auto bytes = DecodeBase64(base64);
  ReleaseSignature signature;
  if (!bytes || bytes->size() != signature.size()) return std::nullopt;
  std::copy(bytes->begin(), bytes->end(), signature.begin());
  return signature;
}

std::vector<ReleaseSignature> WellFormedReleaseSignatures(std::span<const std::string> values) {
  std::vector<ReleaseSignature> signatures;
  for (const std::string& value : values) {
    if (auto signature = DecodeReleaseSignature(value)) signatures.push_back(*signature);
  }
  return signatures;
}

PublicKeyParse ParseP256PublicKeyDer(std::string_view der) {
  // SubjectPublicKeyInfo ::= SEQUENCE { algorithm SEQUENCE { OID, parameters }, subjectPublicKey BIT STRING }
  DerReader outer(der);
  std::string_view info;
  if (!outer.Read(kSequence, info) || !outer.AtEnd()) return Refused(PublicKeyProblem::kMalformedDer);
  DerReader fields(info);
  std::string_view algorithm;
  std::string_view bits;
  if (!fields.Read(kSequence, algorithm) || !fields.Read(kBitString, bits) || !fields.AtEnd())
    return Refused(PublicKeyProblem::kMalformedDer);

  DerReader algorithm_fields(algorithm);
  std::string_view oid;
  if (!algorithm_fields.Read(kObjectIdentifier, oid)) return Refused(PublicKeyProblem::kMalformedDer);
  if (oid != kIdEcPublicKey) return Refused(PublicKeyProblem::kNotEcKey);
  // Explicit curve parameters (a SEQUENCE here) are refused along with every other curve.
  std::string_view curve;
  if (!algorithm_fields.Read(kObjectIdentifier, curve) || curve != kPrime256v1)
    return Refused(PublicKeyProblem::kNotP256);
  if (!algorithm_fields.AtEnd()) return Refused(PublicKeyProblem::kMalformedDer);

  // The BIT STRING's first byte counts the unused bits of its last byte: a point has none.
  if (bits.empty() || bits[0] != 0) return Refused(PublicKeyProblem::kMalformedDer);
  const std::string_view point = bits.substr(1);
  P256PublicKey key;
  if (point.size() == 1 + key.x.size() && (point[0] == 0x02 || point[0] == 0x03))
    return Refused(PublicKeyProblem::kCompressedPoint);
  if (point.size() != 1 + key.x.size() + key.y.size() || static_cast<uint8_t>(point[0]) != kUncompressedPoint)
    return Refused(PublicKeyProblem::kMalformedPoint);
  std::copy_n(point.begin() + 1, key.x.size(), key.x.begin());
  std::copy_n(point.begin() + 1 + key.x.size(), key.y.size(), key.y.begin());
  return {key, PublicKeyProblem::kNone};
}

PublicKeyParse ParseP256PublicKeyPem(std::string_view pem) {
  while (!pem.empty() && IsBlank(pem.front())) pem.remove_prefix(1);
  while (!pem.empty() && IsBlank(pem.back())) pem.remove_suffix(1);
  if (pem.size() < kPemBegin.size() + kPemEnd.size() || !pem.starts_with(kPemBegin) || !pem.ends_with(kPemEnd))
    return Refused(PublicKeyProblem::kNotPem);
  const std::string_view body = pem.substr(kPemBegin.size(), pem.size() - kPemBegin.size() - kPemEnd.size());
  // A second block between the first BEGIN and the last END.
  if (body.find("-----") != std::string_view::npos) return Refused(PublicKeyProblem::kNotPem);
  const auto text = PemBodyText(body);
  if (!text) return Refused(PublicKeyProblem::kNotPem);
  const auto der = DecodeBase64(*text);
  if (!der) return Refused(PublicKeyProblem::kBadBase64);
  return ParseP256PublicKeyDer(*der);
}

TrustedKeysParse ParseTrustedReleaseKeysPem(std::string_view pem_blocks) {
  TrustedKeysParse parsed;
  for (;;) {
    while (!pem_blocks.empty() && IsBlank(pem_blocks.front())) pem_blocks.remove_prefix(1);
    if (pem_blocks.empty()) return parsed;
    const size_t end = pem_blocks.find(kPemEnd);
    if (!pem_blocks.starts_with(kPemBegin) || end == std::string_view::npos)
      return {{}, PublicKeyProblem::kNotPem};
    const PublicKeyParse block = ParseP256PublicKeyPem(pem_blocks.substr(0, end + kPemEnd.size()));
    if (!block.key) return {{}, block.problem};
    parsed.keys.push_back(*block.key);
    pem_blocks.remove_prefix(end + kPemEnd.size());
  }
}

}  // namespace tarsel
