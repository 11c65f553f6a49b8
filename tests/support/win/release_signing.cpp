#include "support/win/release_signing.h"

#include <windows.h>

#include <bcrypt.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "core/text/base64.h"
#include "platform_win/cng_handles.h"
#include "platform_win/win32_error.h"
#include "support/temp_dir.h"

namespace tarsel::test {
namespace {

void Check(NTSTATUS status, const char* call) {
  if (status < 0) throw Win32Error(call, static_cast<unsigned long>(status));
}

UniqueCngAlgorithm OpenAlgorithm(const wchar_t* name) {
  BCRYPT_ALG_HANDLE handle = nullptr;
  Check(BCryptOpenAlgorithmProvider(&handle, name, nullptr, 0), "BCryptOpenAlgorithmProvider");
  return UniqueCngAlgorithm(handle);
}

// Just enough DER for one well-known layout; lengths up to two bytes.
class Der {
 public:
  explicit Der(std::string_view bytes) : rest_(bytes) {}
  std::string_view Take(uint8_t tag) {
    if (rest_.size() < 2 || static_cast<uint8_t>(rest_[0]) != tag) Fail();
    size_t length = static_cast<uint8_t>(rest_[1]);
    size_t header = 2;
    if (length & 0x80) {
      const size_t count = length & 0x7F;
      if (count == 0 || count > 2 || rest_.size() < 2 + count) Fail();
      length = 0;
      for (size_t k = 0; k < count; ++k) length = length << 8 | static_cast<uint8_t>(rest_[2 + k]);
      header += count;
    }
    if (rest_.size() - header < length) Fail();
    const std::string_view content = rest_.substr(header, length);
    rest_.remove_prefix(header + length);
    return content;
  }
  bool Next(uint8_t tag) const { return !rest_.empty() && static_cast<uint8_t>(rest_[0]) == tag; }
  bool AtEnd() const { return rest_.empty(); }

  [[noreturn]] static void Fail() { throw std::invalid_argument("not a PKCS#8 P-256 private key"); }

 private:
  std::string_view rest_;
};

constexpr std::string_view kIdEcPublicKey{"\x2A\x86\x48\xCE\x3D\x02\x01", 7};
constexpr std::string_view kPrime256v1{"\x2A\x86\x48\xCE\x3D\x03\x01\x07", 8};

std::string PemBody(std::string_view pem) {
  constexpr std::string_view kBegin = "-----BEGIN PRIVATE KEY-----";
  constexpr std::string_view kEnd = "-----END PRIVATE KEY-----";
  const size_t begin = pem.find(kBegin);
  const size_t end = pem.find(kEnd);
  if (begin == std::string_view::npos || end == std::string_view::npos || end < begin) Der::Fail();
  std::string text;
  for (char c : pem.substr(begin + kBegin.size(), end - begin - kBegin.size()))
    if (c != '\r' && c != '\n') text += c;
  const auto der = DecodeBase64(text);
  if (!der) Der::Fail();
  return *der;
}

// BCRYPT_ECCKEY_BLOB, then X, Y and, for a private blob, d: each 32 bytes big-endian.
std::vector<UCHAR> PrivateBlob(const P256PrivateKey& key) {
  const BCRYPT_ECCKEY_BLOB header{BCRYPT_ECDSA_PRIVATE_P256_MAGIC, 32};
  std::vector<UCHAR> blob(sizeof header);
  std::memcpy(blob.data(), &header, sizeof header);
  blob.insert(blob.end(), key.public_key.x.begin(), key.public_key.x.end());
  blob.insert(blob.end(), key.public_key.y.begin(), key.public_key.y.end());
  blob.insert(blob.end(), key.d.begin(), key.d.end());
  return blob;
}

std::vector<UCHAR> Sha256(std::string_view version, std::string_view executable) {
  const UniqueCngAlgorithm algorithm = OpenAlgorithm(BCRYPT_SHA256_ALGORITHM);
  BCRYPT_HASH_HANDLE hash = nullptr;
  Check(BCryptCreateHash(algorithm.get(), &hash, nullptr, 0, nullptr, 0, 0), "BCryptCreateHash");
  std::vector<UCHAR> digest(32);
  NTSTATUS status = 0;
  for (std::string_view part : SignedReleaseMessage(version, executable)) {
    if (status >= 0)
      status = BCryptHashData(hash, reinterpret_cast<PUCHAR>(const_cast<char*>(part.data())),
                              static_cast<ULONG>(part.size()), 0);
  }
  if (status >= 0) status = BCryptFinishHash(hash, digest.data(), static_cast<ULONG>(digest.size()), 0);
  BCryptDestroyHash(hash);
  Check(status, "BCryptHashData");
  return digest;
}

}  // namespace

P256PrivateKey ParseP256PrivateKeyPem(std::string_view pem) {
  // PrivateKeyInfo ::= SEQUENCE { INTEGER 0, SEQUENCE { id-ecPublicKey, prime256v1 }, OCTET STRING { ECPrivateKey } }
  // ECPrivateKey ::= SEQUENCE { INTEGER 1, OCTET STRING d, [0] parameters OPTIONAL, [1] BIT STRING point }
  const std::string der = PemBody(pem);
  Der outer(der);
  Der info(outer.Take(0x30));
  if (!outer.AtEnd() || info.Take(0x02) != std::string_view("\0", 1)) Der::Fail();
  Der algorithm(info.Take(0x30));
  if (algorithm.Take(0x06) != kIdEcPublicKey || algorithm.Take(0x06) != kPrime256v1) Der::Fail();
  Der wrapped(info.Take(0x04));
  Der ec_key(wrapped.Take(0x30));
  if (ec_key.Take(0x02) != "\x01") Der::Fail();
  const std::string_view d = ec_key.Take(0x04);
  if (ec_key.Next(0xA0)) ec_key.Take(0xA0);
  Der public_part(ec_key.Take(0xA1));
  const std::string_view bits = public_part.Take(0x03);
  P256PrivateKey key;
  if (d.size() != key.d.size() || bits.size() != 66 || bits[0] != 0 || bits[1] != 0x04) Der::Fail();
  std::copy(d.begin(), d.end(), key.d.begin());
  std::copy_n(bits.begin() + 2, 32, key.public_key.x.begin());
  std::copy_n(bits.begin() + 34, 32, key.public_key.y.begin());
  return key;
}

const P256PrivateKey& TestReleaseKey() {
  static const P256PrivateKey key = ParseP256PrivateKeyPem(
      ReadFileBytes(std::filesystem::path(std::string(TARSEL_SOURCE_DIR) + "/tests/keys/release-test-private.pem")));
  return key;
}

const P256PrivateKey& NextReleaseKey() {
  static const P256PrivateKey key = ParseP256PrivateKeyPem(ReadFileBytes(
      std::filesystem::path(std::string(TARSEL_SOURCE_DIR) + "/tests/keys/release-test-next-private.pem")));
  return key;
}

P256PrivateKey NewP256Key() {
  const UniqueCngAlgorithm algorithm = OpenAlgorithm(BCRYPT_ECDSA_P256_ALGORITHM);
  BCRYPT_KEY_HANDLE handle = nullptr;
  Check(BCryptGenerateKeyPair(algorithm.get(), &handle, 256, 0), "BCryptGenerateKeyPair");
  const UniqueCngKey made(handle);
  Check(BCryptFinalizeKeyPair(made.get(), 0), "BCryptFinalizeKeyPair");
  std::vector<UCHAR> blob(sizeof(BCRYPT_ECCKEY_BLOB) + 96);
  ULONG written = 0;
  Check(BCryptExportKey(made.get(), nullptr, BCRYPT_ECCPRIVATE_BLOB, blob.data(), static_cast<ULONG>(blob.size()),
                        &written, 0),
        "BCryptExportKey");
  P256PrivateKey key;
  const UCHAR* at = blob.data() + sizeof(BCRYPT_ECCKEY_BLOB);
  std::copy_n(at, 32, key.public_key.x.begin());
  std::copy_n(at + 32, 32, key.public_key.y.begin());
  std::copy_n(at + 64, 32, key.d.begin());
  return key;
}

std::string SignRelease(const P256PrivateKey& key, std::string_view version, std::string_view executable) {
  const UniqueCngAlgorithm algorithm = OpenAlgorithm(BCRYPT_ECDSA_P256_ALGORITHM);
  std::vector<UCHAR> blob = PrivateBlob(key);
  BCRYPT_KEY_HANDLE handle = nullptr;
  Check(BCryptImportKeyPair(algorithm.get(), nullptr, BCRYPT_ECCPRIVATE_BLOB, &handle, blob.data(),
                            static_cast<ULONG>(blob.size()), 0),
        "BCryptImportKeyPair");
  const UniqueCngKey imported(handle);
  SecureZeroMemory(blob.data(), blob.size());
  std::vector<UCHAR> digest = Sha256(version, executable);
  std::string signature(64, '\0');
  ULONG written = 0;
  Check(BCryptSignHash(imported.get(), nullptr, digest.data(), static_cast<ULONG>(digest.size()),
                       reinterpret_cast<PUCHAR>(signature.data()), static_cast<ULONG>(signature.size()), &written, 0),
        "BCryptSignHash");
  if (written != signature.size()) throw std::runtime_error("BCryptSignHash: not a 64-byte signature");
  return EncodeBase64(signature);
}

}  // namespace tarsel::test
