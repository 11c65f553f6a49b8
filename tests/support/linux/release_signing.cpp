#include "support/linux/release_signing.h"

#include <openssl/evp.h>
#include <openssl/pem.h>

#include <memory>
#include <stdexcept>

#include "core/text/base64.h"
#include "release_signer.h"
#include "support/temp_dir.h"

namespace tarsel::test {
namespace {

std::string Signature(const std::string& private_key_pem, std::string_view version, std::string_view program) {
  const auto signature = signing::ReleaseSigner::FromPrivateKeyPem(private_key_pem).Sign(version, program);
  return EncodeBase64(std::string_view(reinterpret_cast<const char*>(signature.data()), signature.size()));
}

std::string NewKeyPem() {
  std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(EVP_EC_gen("P-256"), &EVP_PKEY_free);
  std::unique_ptr<BIO, decltype(&BIO_free)> out(BIO_new(BIO_s_mem()), &BIO_free);
  if (!key || !out || PEM_write_bio_PrivateKey(out.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr) != 1)
    throw std::runtime_error("OpenSSL made no P-256 key");
  char* data = nullptr;
  const long size = BIO_get_mem_data(out.get(), &data);
  return std::string(data, static_cast<size_t>(size));
}

}  // namespace

std::string TestKeySignature(std::string_view version, std::string_view program) {
  return Signature(ReadFileBytes(TARSEL_SOURCE_DIR "/tests/keys/release-test-private.pem"), version, program);
}

std::string OtherKeySignature(std::string_view version, std::string_view program) {
  return Signature(NewKeyPem(), version, program);
}

}  // namespace tarsel::test
