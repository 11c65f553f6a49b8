// ECDSA P-256 verification by OpenSSL's libcrypto, the library Linux desktops verify their own packages with.
#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/ec.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/param_build.h>

#include <array>
#include <memory>
#include <stdexcept>
#include <string>

#include "core/update/p256_point.h"
#include "update/ecdsa_p256.h"

namespace tarsel {
namespace {

template <typename T, void (*Free)(T*)>
struct OpenSslFree {
  void operator()(T* p) const { Free(p); }
};
using UniqueKey = std::unique_ptr<EVP_PKEY, OpenSslFree<EVP_PKEY, EVP_PKEY_free>>;
using UniqueKeyContext = std::unique_ptr<EVP_PKEY_CTX, OpenSslFree<EVP_PKEY_CTX, EVP_PKEY_CTX_free>>;
using UniqueDigestContext = std::unique_ptr<EVP_MD_CTX, OpenSslFree<EVP_MD_CTX, EVP_MD_CTX_free>>;
using UniqueSignature = std::unique_ptr<ECDSA_SIG, OpenSslFree<ECDSA_SIG, ECDSA_SIG_free>>;
using UniqueParamBuilder = std::unique_ptr<OSSL_PARAM_BLD, OpenSslFree<OSSL_PARAM_BLD, OSSL_PARAM_BLD_free>>;
using UniqueParams = std::unique_ptr<OSSL_PARAM, OpenSslFree<OSSL_PARAM, OSSL_PARAM_free>>;

[[noreturn]] void ThrowOpenSsl(const char* call) {
  const unsigned long code = ERR_get_error();
  char reason[256] = "no reason given";
  if (code != 0) ERR_error_string_n(code, reason, sizeof reason);
  ERR_clear_error();
  throw std::runtime_error(std::string(call) + " failed: " + reason);
}

UniqueKey ImportPublicKey(const P256PublicKey& key) {
  // The same rule on every platform, before the library sees the key.
  if (!IsPointOnP256(key)) throw std::runtime_error("the public key is no point on P-256");
  std::array<unsigned char, 65> point{0x04};
  std::copy(key.x.begin(), key.x.end(), point.begin() + 1);
  std::copy(key.y.begin(), key.y.end(), point.begin() + 33);
  const UniqueParamBuilder builder(OSSL_PARAM_BLD_new());
  if (!builder ||
      !OSSL_PARAM_BLD_push_utf8_string(builder.get(), OSSL_PKEY_PARAM_GROUP_NAME, SN_X9_62_prime256v1, 0) ||
      !OSSL_PARAM_BLD_push_octet_string(builder.get(), OSSL_PKEY_PARAM_PUB_KEY, point.data(), point.size()))
    ThrowOpenSsl("OSSL_PARAM_BLD_push");
  const UniqueParams params(OSSL_PARAM_BLD_to_param(builder.get()));
  if (!params) ThrowOpenSsl("OSSL_PARAM_BLD_to_param");
  const UniqueKeyContext context(EVP_PKEY_CTX_new_from_name(nullptr, "EC", nullptr));
  EVP_PKEY* raw = nullptr;
  if (!context || EVP_PKEY_fromdata_init(context.get()) != 1 ||
      EVP_PKEY_fromdata(context.get(), &raw, EVP_PKEY_PUBLIC_KEY, params.get()) != 1)
    ThrowOpenSsl("EVP_PKEY_fromdata");
  UniqueKey imported(raw);
  // fromdata takes any 65 bytes; a point off the curve must not get as far as a verification.
  const UniqueKeyContext check(EVP_PKEY_CTX_new_from_pkey(nullptr, imported.get(), nullptr));
  if (!check || EVP_PKEY_public_check(check.get()) != 1) ThrowOpenSsl("EVP_PKEY_public_check");
  return imported;
}

// r || s as the DER SEQUENCE that OpenSSL verifies.
std::basic_string<unsigned char> DerSignature(const ReleaseSignature& signature) {
  UniqueSignature sig(ECDSA_SIG_new());
  BIGNUM* r = BN_bin2bn(signature.data(), 32, nullptr);
  BIGNUM* s = BN_bin2bn(signature.data() + 32, 32, nullptr);
  if (!sig || !r || !s || ECDSA_SIG_set0(sig.get(), r, s) != 1) {
    BN_free(r);
    BN_free(s);
    ThrowOpenSsl("ECDSA_SIG_set0");
  }
  unsigned char* der = nullptr;
  const int size = i2d_ECDSA_SIG(sig.get(), &der);
  if (size <= 0) ThrowOpenSsl("i2d_ECDSA_SIG");
  std::basic_string<unsigned char> bytes(der, static_cast<size_t>(size));
  OPENSSL_free(der);
  return bytes;
}

}  // namespace

bool IsUsableP256PublicKey(const P256PublicKey& key) {
  try {
    ImportPublicKey(key);
    return true;
  } catch (const std::runtime_error&) {
    return false;
  }
}

bool VerifyEcdsaP256Sha256(const P256PublicKey& key, std::span<const std::string_view> message,
                           const ReleaseSignature& signature) {
  const UniqueKey public_key = ImportPublicKey(key);
  const auto der = DerSignature(signature);
  const UniqueDigestContext context(EVP_MD_CTX_new());
  if (!context || EVP_DigestVerifyInit(context.get(), nullptr, EVP_sha256(), nullptr, public_key.get()) != 1)
    ThrowOpenSsl("EVP_DigestVerifyInit");
  for (const std::string_view part : message) {
    if (EVP_DigestVerifyUpdate(context.get(), part.data(), part.size()) != 1) ThrowOpenSsl("EVP_DigestVerifyUpdate");
  }
  const int verdict = EVP_DigestVerifyFinal(context.get(), der.data(), der.size());
  ERR_clear_error();  // a refused signature leaves its reason queued; it is simply "no"
  return verdict == 1;
}

}  // namespace tarsel
