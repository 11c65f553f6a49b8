#include "update/ecdsa_p256.h"

#include <windows.h>

#include <bcrypt.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "core/update/p256_point.h"
#include "platform_win/cng_handles.h"
#include "platform_win/win32_error.h"

namespace tarsel {
namespace {

constexpr ULONG kSha256Size = 32;

void ThrowIfNtFailed(NTSTATUS status, const char* call) {
  if (status < 0) throw Win32Error(call, static_cast<unsigned long>(status));
}

UniqueCngAlgorithm OpenAlgorithm(const wchar_t* name) {
  BCRYPT_ALG_HANDLE handle = nullptr;
  ThrowIfNtFailed(Cng().open_algorithm(&handle, name, nullptr, 0), "BCryptOpenAlgorithmProvider");
  return UniqueCngAlgorithm(handle);
}

std::vector<UCHAR> Sha256(std::span<const std::string_view> message) {
  const UniqueCngAlgorithm algorithm = OpenAlgorithm(BCRYPT_SHA256_ALGORITHM);
  // Windows 7 wants the caller to provide the hash object's memory; it must outlive the hash handle.
  DWORD object_size = 0;
  ULONG written = 0;
  ThrowIfNtFailed(Cng().get_property(algorithm.get(), BCRYPT_OBJECT_LENGTH, reinterpret_cast<PUCHAR>(&object_size),
                                     sizeof object_size, &written, 0),
                  "BCryptGetProperty(ObjectLength)");
  std::vector<UCHAR> object(object_size);
  BCRYPT_HASH_HANDLE handle = nullptr;
  ThrowIfNtFailed(Cng().create_hash(algorithm.get(), &handle, object.data(), object_size, nullptr, 0, 0),
                  "BCryptCreateHash");
  const UniqueCngHash hash(handle);
  for (std::string_view part : message) {
    // BCryptHashData takes a ULONG count: feed a part larger than that in pieces.
    while (!part.empty()) {
      const size_t piece = std::min<size_t>(part.size(), 1u << 30);
      ThrowIfNtFailed(Cng().hash_data(hash.get(), reinterpret_cast<PUCHAR>(const_cast<char*>(part.data())),
                                      static_cast<ULONG>(piece), 0),
                      "BCryptHashData");
      part.remove_prefix(piece);
    }
  }
  std::vector<UCHAR> digest(kSha256Size);
  ThrowIfNtFailed(Cng().finish_hash(hash.get(), digest.data(), kSha256Size, 0), "BCryptFinishHash");
  return digest;
}

UniqueCngKey ImportPublicKey(BCRYPT_ALG_HANDLE algorithm, const P256PublicKey& key) {
  // Checked here, not left to the library: not every CNG refuses a point off the curve.
  if (!IsPointOnP256(key)) throw std::runtime_error("the public key is no point on P-256");
  // BCRYPT_ECCKEY_BLOB, then X and Y big-endian.
  std::vector<UCHAR> blob(sizeof(BCRYPT_ECCKEY_BLOB) + key.x.size() + key.y.size());
  const BCRYPT_ECCKEY_BLOB header{BCRYPT_ECDSA_PUBLIC_P256_MAGIC, static_cast<ULONG>(key.x.size())};
  std::memcpy(blob.data(), &header, sizeof header);
  std::copy(key.x.begin(), key.x.end(), blob.begin() + sizeof header);
  std::copy(key.y.begin(), key.y.end(), blob.begin() + sizeof header + key.x.size());
  BCRYPT_KEY_HANDLE handle = nullptr;
  ThrowIfNtFailed(Cng().import_key_pair(algorithm, nullptr, BCRYPT_ECCPUBLIC_BLOB, &handle, blob.data(),
                                        static_cast<ULONG>(blob.size()), 0),
                  "BCryptImportKeyPair");
  return UniqueCngKey(handle);
}

}  // namespace

bool IsUsableP256PublicKey(const P256PublicKey& key) {
  try {
    const UniqueCngAlgorithm algorithm = OpenAlgorithm(BCRYPT_ECDSA_P256_ALGORITHM);
    ImportPublicKey(algorithm.get(), key);
    return true;
  } catch (const std::runtime_error&) {
    return false;
  }
}

bool VerifyEcdsaP256Sha256(const P256PublicKey& key, std::span<const std::string_view> message,
                           const ReleaseSignature& signature) {
  std::vector<UCHAR> digest = Sha256(message);
  const UniqueCngAlgorithm algorithm = OpenAlgorithm(BCRYPT_ECDSA_P256_ALGORITHM);
  const UniqueCngKey public_key = ImportPublicKey(algorithm.get(), key);
  ReleaseSignature r_and_s = signature;  // the API takes a non-const buffer
  const NTSTATUS status =
      Cng().verify_signature(public_key.get(), nullptr, digest.data(), static_cast<ULONG>(digest.size()),
                             r_and_s.data(), static_cast<ULONG>(r_and_s.size()), 0);
  return status == 0;  // STATUS_SUCCESS; STATUS_INVALID_SIGNATURE or any refusal of the values is "no"
}

}  // namespace tarsel
