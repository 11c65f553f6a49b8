#include "release_signer.h"

#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/ec.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <stdexcept>
#include <vector>

namespace tarsel::signing {
namespace {

template <typename T, void (*Free)(T*)>
struct Freer {
  void operator()(T* p) const { Free(p); }
};
using UniqueBio = std::unique_ptr<BIO, Freer<BIO, BIO_free_all>>;
using UniqueMdContext = std::unique_ptr<EVP_MD_CTX, Freer<EVP_MD_CTX, EVP_MD_CTX_free>>;
using UniqueEcdsaSig = std::unique_ptr<ECDSA_SIG, Freer<ECDSA_SIG, ECDSA_SIG_free>>;

[[noreturn]] void ThrowOpenSslError(const std::string& what) {
  std::string message = what;
  char text[256];
  for (unsigned long code = ERR_get_error(); code != 0; code = ERR_get_error()) {
    ERR_error_string_n(code, text, sizeof text);
    message += "\n  ";
    message += text;
  }
  throw std::runtime_error(message);
}

void FeedDigest(EVP_MD_CTX* context, std::string_view version_utf8, std::string_view executable, bool signing) {
  for (const auto part : SignedReleaseMessage(version_utf8, executable)) {
    const int ok = signing ? EVP_DigestSignUpdate(context, part.data(), part.size())
                           : EVP_DigestVerifyUpdate(context, part.data(), part.size());
    if (ok != 1) ThrowOpenSslError("cannot hash the release");
  }
}

}  // namespace

void ReleaseSigner::KeyDeleter::operator()(evp_pkey_st* key) const { EVP_PKEY_free(key); }

ReleaseSigner ReleaseSigner::FromPrivateKeyPem(std::string_view pem) {
  UniqueBio bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())));
  if (!bio) ThrowOpenSslError("out of memory");
  // A passphrase-protected key makes OpenSSL ask for the passphrase on the terminal.
  EVP_PKEY* key = PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr);
  if (!key) ThrowOpenSslError("the key file holds no private key OpenSSL can read");
  ReleaseSigner signer(key);

  char curve[64] = {};
  size_t curve_length = 0;
  if (!EVP_PKEY_is_a(key, "EC") ||
      EVP_PKEY_get_utf8_string_param(key, OSSL_PKEY_PARAM_GROUP_NAME, curve, sizeof curve, &curve_length) != 1 ||
      std::string_view(curve, curve_length) != "prime256v1") {
    ERR_clear_error();
    throw std::runtime_error("the key is not an ECDSA key on the curve P-256 (prime256v1)");
  }
  // A key file may keep its point compressed; the launcher takes the uncompressed form only.
  if (EVP_PKEY_set_utf8_string_param(key, OSSL_PKEY_PARAM_EC_POINT_CONVERSION_FORMAT, "uncompressed") != 1)
    ThrowOpenSslError("cannot set the point format");
  // The launcher reads its key with its own strict parser: refuse a key whose public half it would not take.
  if (!ParseP256PublicKeyPem(signer.PublicKeyPem()).key)
    throw std::runtime_error("the launcher could not hold this key's public half");
  return signer;
}

ReleaseSignature ReleaseSigner::Sign(std::string_view version_utf8, std::string_view executable) const {
  UniqueMdContext context(EVP_MD_CTX_new());
  if (!context || EVP_DigestSignInit(context.get(), nullptr, EVP_sha256(), nullptr, key_.get()) != 1)
    ThrowOpenSslError("cannot start signing");
  FeedDigest(context.get(), version_utf8, executable, true);
  size_t der_size = 0;
  if (EVP_DigestSignFinal(context.get(), nullptr, &der_size) != 1) ThrowOpenSslError("cannot sign");
  std::vector<unsigned char> der(der_size);
  if (EVP_DigestSignFinal(context.get(), der.data(), &der_size) != 1) ThrowOpenSslError("cannot sign");

  // OpenSSL writes ECDSA-Sig-Value in DER; the manifest carries r and s as two 32-byte numbers.
  const unsigned char* cursor = der.data();
  UniqueEcdsaSig parsed(d2i_ECDSA_SIG(nullptr, &cursor, static_cast<long>(der_size)));
  if (!parsed) ThrowOpenSslError("cannot read the signature OpenSSL made");
  ReleaseSignature signature{};
  const BIGNUM* r = nullptr;
  const BIGNUM* s = nullptr;
  ECDSA_SIG_get0(parsed.get(), &r, &s);
  if (BN_bn2binpad(r, signature.data(), 32) != 32 || BN_bn2binpad(s, signature.data() + 32, 32) != 32)
    ThrowOpenSslError("the signature does not fit in 64 bytes");

  // Verify what is handed out, from the 64 bytes back, against the public half.
  UniqueEcdsaSig check(ECDSA_SIG_new());
  BIGNUM* check_r = BN_bin2bn(signature.data(), 32, nullptr);
  BIGNUM* check_s = BN_bin2bn(signature.data() + 32, 32, nullptr);
  if (!check || !check_r || !check_s || ECDSA_SIG_set0(check.get(), check_r, check_s) != 1) {
    BN_free(check_r);
    BN_free(check_s);
    ThrowOpenSslError("out of memory");
  }
  unsigned char* check_der = nullptr;
  const int check_size = i2d_ECDSA_SIG(check.get(), &check_der);
  if (check_size <= 0) ThrowOpenSslError("cannot encode the signature");
  const std::vector<unsigned char> check_bytes(check_der, check_der + check_size);
  OPENSSL_free(check_der);
  UniqueMdContext verify(EVP_MD_CTX_new());
  if (!verify || EVP_DigestVerifyInit(verify.get(), nullptr, EVP_sha256(), nullptr, key_.get()) != 1)
    ThrowOpenSslError("cannot start the check");
  FeedDigest(verify.get(), version_utf8, executable, false);
  if (EVP_DigestVerifyFinal(verify.get(), check_bytes.data(), check_bytes.size()) != 1)
    ThrowOpenSslError("the new signature does not verify");
  return signature;
}

std::string ReleaseSigner::PublicKeyPem() const {
  UniqueBio bio(BIO_new(BIO_s_mem()));
  if (!bio || PEM_write_bio_PUBKEY(bio.get(), key_.get()) != 1) ThrowOpenSslError("cannot write the public key");
  char* data = nullptr;
  const long size = BIO_get_mem_data(bio.get(), &data);
  return std::string(data, static_cast<size_t>(size));
}

}  // namespace tarsel::signing
