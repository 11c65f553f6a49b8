// The portable parser and codec against OpenSSL: keys of every kind OpenSSL makes, base64 of every length.
#include <gtest/gtest.h>
#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <memory>
#include <random>
#include <string>

#include "core/text/base64.h"
#include "core/update/release_signature.h"
#include "native/openssl_helpers.h"

namespace tarsel {
namespace {

using UniqueKey = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;

UniqueKey MakeKey(const char* type, const char* curve = nullptr) {
  EVP_PKEY* key = curve ? EVP_PKEY_Q_keygen(nullptr, nullptr, type, curve) : EVP_PKEY_Q_keygen(nullptr, nullptr, type);
  if (!key) throw std::runtime_error(std::string("OpenSSL cannot make a key of type ") + type);
  return UniqueKey(key, &EVP_PKEY_free);
}

UniqueKey MakeRsaKey() {
  EVP_PKEY* key = EVP_PKEY_Q_keygen(nullptr, nullptr, "RSA", static_cast<size_t>(1024));
  if (!key) throw std::runtime_error("OpenSSL cannot make an RSA key");
  return UniqueKey(key, &EVP_PKEY_free);
}

std::string PublicPem(EVP_PKEY* key) {
  std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new(BIO_s_mem()), &BIO_free);
  EXPECT_EQ(PEM_write_bio_PUBKEY(bio.get(), key), 1);
  char* data = nullptr;
  const long size = BIO_get_mem_data(bio.get(), &data);
  return std::string(data, static_cast<size_t>(size));
}

std::string PublicDer(EVP_PKEY* key) {
  unsigned char* der = nullptr;
  const int size = i2d_PUBKEY(key, &der);
  std::string bytes(reinterpret_cast<const char*>(der), static_cast<size_t>(size));
  OPENSSL_free(der);
  return bytes;
}

std::array<uint8_t, 32> Coordinate(EVP_PKEY* key, const char* name) {
  BIGNUM* value = nullptr;
  EXPECT_EQ(EVP_PKEY_get_bn_param(key, name, &value), 1);
  std::array<uint8_t, 32> bytes{};
  BN_bn2binpad(value, bytes.data(), 32);
  BN_free(value);
  return bytes;
}

TEST(ReleaseKeyAgainstOpenSsl, ReadsThePointOfEveryP256Key) {
  for (int i = 0; i < 25; ++i) {
    const auto key = MakeKey("EC", "P-256");
    const auto from_pem = ParseP256PublicKeyPem(PublicPem(key.get()));
    ASSERT_TRUE(from_pem.key.has_value());
    EXPECT_EQ(from_pem.key->x, Coordinate(key.get(), OSSL_PKEY_PARAM_EC_PUB_X));
    EXPECT_EQ(from_pem.key->y, Coordinate(key.get(), OSSL_PKEY_PARAM_EC_PUB_Y));
    const auto from_der = ParseP256PublicKeyDer(PublicDer(key.get()));
    ASSERT_TRUE(from_der.key.has_value());
    EXPECT_EQ(*from_der.key, *from_pem.key);
  }
}

TEST(ReleaseKeyAgainstOpenSsl, RefusesEveryOtherKind) {
  struct Case {
    const char* what;
    UniqueKey key;
    PublicKeyProblem problem;
  };
  auto compressed = MakeKey("EC", "P-256");
  ASSERT_EQ(EVP_PKEY_set_utf8_string_param(compressed.get(), OSSL_PKEY_PARAM_EC_POINT_CONVERSION_FORMAT, "compressed"),
            1);
  auto explicit_curve = MakeKey("EC", "P-256");
  ASSERT_EQ(EVP_PKEY_set_utf8_string_param(explicit_curve.get(), OSSL_PKEY_PARAM_EC_ENCODING, "explicit"), 1);
  Case cases[] = {
      {"compressed P-256 point", std::move(compressed), PublicKeyProblem::kCompressedPoint},
      {"P-256 with explicit parameters", std::move(explicit_curve), PublicKeyProblem::kNotP256},
      {"P-384", MakeKey("EC", "P-384"), PublicKeyProblem::kNotP256},
      {"secp256k1", MakeKey("EC", "secp256k1"), PublicKeyProblem::kNotP256},
      {"P-521", MakeKey("EC", "P-521"), PublicKeyProblem::kNotP256},
      {"RSA", MakeRsaKey(), PublicKeyProblem::kNotEcKey},
      {"Ed25519", MakeKey("ED25519"), PublicKeyProblem::kNotEcKey},
      {"X25519", MakeKey("X25519"), PublicKeyProblem::kNotEcKey},
  };
  for (const auto& c : cases) {
    const auto from_pem = ParseP256PublicKeyPem(PublicPem(c.key.get()));
    EXPECT_FALSE(from_pem.key.has_value()) << c.what;
    EXPECT_EQ(from_pem.problem, c.problem) << c.what;
    EXPECT_EQ(ParseP256PublicKeyDer(PublicDer(c.key.get())).problem, c.problem) << c.what;
  }
}

TEST(ReleaseKeyAgainstOpenSsl, RefusesPrivateKeyFiles) {
  const auto key = MakeKey("EC", "P-256");
  for (const bool traditional : {false, true}) {
    std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new(BIO_s_mem()), &BIO_free);
    if (traditional)
      ASSERT_EQ(PEM_write_bio_PrivateKey_traditional(bio.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr), 1);
    else
      ASSERT_EQ(PEM_write_bio_PrivateKey(bio.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr), 1);
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio.get(), &data);
    const std::string pem(data, static_cast<size_t>(size));
    EXPECT_EQ(ParseP256PublicKeyPem(pem).problem, PublicKeyProblem::kNotPem) << pem.substr(0, 40);
    // A file holding both halves is refused as well: the build must never carry the private one.
    EXPECT_EQ(ParseP256PublicKeyPem(pem + PublicPem(key.get())).problem, PublicKeyProblem::kNotPem);
  }
}

TEST(Base64AgainstOpenSsl, AgreesOnEveryLength) {
  std::mt19937 random(20240601);
  for (int n = 0; n <= 300; ++n) {
    std::string bytes(static_cast<size_t>(n), '\0');
    for (auto& b : bytes) b = static_cast<char>(random());
    std::string expected(static_cast<size_t>(4 * ((n + 2) / 3)) + 1, '\0');
    const int length = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(expected.data()),
                                       reinterpret_cast<const unsigned char*>(bytes.data()), n);
    expected.resize(static_cast<size_t>(length));
    EXPECT_EQ(EncodeBase64(bytes), expected) << n;
    const auto decoded = DecodeBase64(expected);
    ASSERT_TRUE(decoded.has_value()) << n;
    EXPECT_EQ(*decoded, bytes);
    EXPECT_EQ(test::OpenSslBase64Decode(expected), bytes);
  }
}

}  // namespace
}  // namespace tarsel
