// Windows' cryptography (CNG) for the release signature check, from bcrypt.dll loaded by the first check: only a
// start that offers an update checks a signature, and imported, the library is loaded at every start (under Wine
// it costs some 7 ms before the first window).
#pragma once

#include <windows.h>

#include <bcrypt.h>

namespace tarsel {

struct CngCalls {
  decltype(&BCryptOpenAlgorithmProvider) open_algorithm;
  decltype(&BCryptCloseAlgorithmProvider) close_algorithm;
  decltype(&BCryptGetProperty) get_property;
  decltype(&BCryptCreateHash) create_hash;
  decltype(&BCryptHashData) hash_data;
  decltype(&BCryptFinishHash) finish_hash;
  decltype(&BCryptDestroyHash) destroy_hash;
  decltype(&BCryptImportKeyPair) import_key_pair;
  decltype(&BCryptDestroyKey) destroy_key;
  decltype(&BCryptVerifySignature) verify_signature;
};

// Throws Win32Error when the system lacks the library or one of the calls: the check then cannot be made.
const CngCalls& Cng();

}  // namespace tarsel
