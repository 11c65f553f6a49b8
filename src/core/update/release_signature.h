// The format of a signed release: what the signature covers, how it is written in the manifest, and the
// public key that checks it. ECDSA over P-256 with SHA-256; the arithmetic itself is the platform's.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tarsel {

// The bytes a release signature covers, in order: the manifest's version text as read (UTF-8), one "\n", then
// the whole executable file. Binding the version to the file stops an old, genuinely signed executable from
// being offered again under a newer version text. Handed out in pieces so that the executable, which can be
// megabytes, is hashed where it lies instead of being copied behind the version.
std::array<std::string_view, 3> SignedReleaseMessage(std::string_view version_utf8, std::string_view executable);

// An ECDSA signature as the platform verifies it: r then s, each 32 bytes big-endian.
using ReleaseSignature = std::array<uint8_t, 64>;

// The manifest's "signature" value: the canonical base64 of exactly 64 bytes (see DecodeBase64).
// nullopt when the text is not that.
std::optional<ReleaseSignature> DecodeReleaseSignature(std::string_view base64);

// The manifest keys ([version] section) that may carry a release signature, in the order the launcher reads
// them. "signature" is the one every launcher reads; "signature2" carries a second key's signature over the same
// message, so that while the release key changes one manifest serves launchers that trust only the old key and
// launchers that trust only the new one.
inline constexpr std::array<const char*, 2> kReleaseSignatureNames = {"signature", "signature2"};

// The well-formed signatures among a manifest's signature values, in their order. A missing value (empty) or a
// malformed one counts for nothing: it can neither make a release genuine nor stop another signature doing so.
std::vector<ReleaseSignature> WellFormedReleaseSignatures(std::span<const std::string> values);

// A P-256 public key as the affine point (X, Y), each 32 bytes big-endian.
struct P256PublicKey {
  std::array<uint8_t, 32> x{};
  std::array<uint8_t, 32> y{};
  bool operator==(const P256PublicKey&) const = default;
};

enum class PublicKeyProblem {
  kNone,
  kNotPem,           // not one "PUBLIC KEY" block, or text around it
  kBadBase64,        // the block's body is not canonical base64
  kMalformedDer,     // not a well-formed DER SubjectPublicKeyInfo (truncated, trailing bytes, wrong tags...)
  kNotEcKey,         // another algorithm (RSA, Ed25519...)
  kNotP256,          // an EC key on another curve, or with explicit curve parameters
  kCompressedPoint,  // the point is given by X alone
  kMalformedPoint,   // not 0x04 followed by 64 bytes
};

struct PublicKeyParse {
  std::optional<P256PublicKey> key;
  PublicKeyProblem problem = PublicKeyProblem::kNone;  // kNone exactly when `key` holds a value
};

// A SubjectPublicKeyInfo in DER: algorithm id-ecPublicKey with the named curve prime256v1, and the point
// uncompressed (0x04 || X || Y). Everything else is refused with the reason.
PublicKeyParse ParseP256PublicKeyDer(std::string_view der);

// The same key as a PEM file holds it: blank lines or spaces around one "-----BEGIN PUBLIC KEY-----" ...
// "-----END PUBLIC KEY-----" block whose body lines (LF or CRLF line ends) are base64. A file holding a
// private key, several blocks or any other text is refused.
PublicKeyParse ParseP256PublicKeyPem(std::string_view pem);

struct TrustedKeysParse {
  std::vector<P256PublicKey> keys;                     // empty when the text names no key or is refused
  PublicKeyProblem problem = PublicKeyProblem::kNone;  // the first refused block's reason
};

// The release keys a launcher trusts, as its build holds them: one or more "PUBLIC KEY" blocks one after
// another, each as ParseP256PublicKeyPem takes it, with only blank lines or spaces between and around them.
// Blank text names no key. One block that is refused, or any other text, refuses the whole set: a build whose
// keys are not all what its operator meant takes no update rather than some.
TrustedKeysParse ParseTrustedReleaseKeysPem(std::string_view pem_blocks);

}  // namespace tarsel
