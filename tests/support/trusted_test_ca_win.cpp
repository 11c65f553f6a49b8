#include <windows.h>

#include <wincrypt.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "support/trusted_test_ca.h"

namespace tarsel::test {
namespace {

constexpr wchar_t kCaName[] = L"Tarsel TLS Test CA";

class RootStore {
 public:
  RootStore() : store_(CertOpenStore(CERT_STORE_PROV_SYSTEM_W, 0, 0, CERT_SYSTEM_STORE_CURRENT_USER, L"Root")) {
    if (store_ == nullptr) throw std::runtime_error("cannot open the current user's root store");
  }
  ~RootStore() {
    // Wine writes a removal to the registry only when asked to.
    CertControlStore(store_, 0, CERT_STORE_CTRL_COMMIT, nullptr);
    CertCloseStore(store_, 0);
  }
  RootStore(const RootStore&) = delete;
  RootStore& operator=(const RootStore&) = delete;
  HCERTSTORE get() const { return store_; }

 private:
  HCERTSTORE store_;
};

// Test CAs an earlier run left behind (it was stopped before its end).
void RemoveTestCas(const RootStore& store) {
  std::vector<const CERT_CONTEXT*> found;
  const CERT_CONTEXT* each = nullptr;
  while ((each = CertEnumCertificatesInStore(store.get(), each)) != nullptr) {
    wchar_t name[256] = {};
    CertGetNameStringW(each, CERT_NAME_SIMPLE_DISPLAY_TYPE, 0, nullptr, name, 256);
    if (std::wstring(name) == kCaName) found.push_back(CertDuplicateCertificateContext(each));
  }
  // Removed after the walk: a removal inside it makes Wine's walk start over, for ever.
  for (const CERT_CONTEXT* certificate : found) CertDeleteCertificateFromStore(certificate);
}

}  // namespace

TrustedTestCa::TrustedTestCa(const TestPki& pki) : ca_file_(pki.File("ca.pem")) {
  const std::string der = pki.CaDer();
  RootStore store;
  RemoveTestCas(store);
  const CERT_CONTEXT* added = nullptr;
  if (!CertAddEncodedCertificateToStore(store.get(), X509_ASN_ENCODING, reinterpret_cast<const BYTE*>(der.data()),
                                        static_cast<DWORD>(der.size()), CERT_STORE_ADD_REPLACE_EXISTING, &added))
    throw std::runtime_error("cannot add the test CA to the root store: " + std::to_string(GetLastError()));
  CertFreeCertificateContext(added);
}

TrustedTestCa::~TrustedTestCa() {
  try {
    RootStore store;
    RemoveTestCas(store);
  } catch (const std::exception&) {
    // Left for the next run to take out.
  }
}

std::map<std::string, std::string> TrustedTestCa::Environment() const { return {}; }

}  // namespace tarsel::test
