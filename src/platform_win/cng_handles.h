// Owners for the handles of Windows' cryptography (CNG): algorithm providers, keys, hashes.
#pragma once

#include <windows.h>

#include <bcrypt.h>

#include "platform_win/unique_handle.h"

namespace tarsel {

struct CngAlgorithmTraits {
  using Handle = BCRYPT_ALG_HANDLE;
  static Handle None() { return nullptr; }
  static void Close(Handle h) { BCryptCloseAlgorithmProvider(h, 0); }
};
struct CngKeyTraits {
  using Handle = BCRYPT_KEY_HANDLE;
  static Handle None() { return nullptr; }
  static void Close(Handle h) { BCryptDestroyKey(h); }
};
struct CngHashTraits {
  using Handle = BCRYPT_HASH_HANDLE;
  static Handle None() { return nullptr; }
  static void Close(Handle h) { BCryptDestroyHash(h); }
};

using UniqueCngAlgorithm = UniqueHandle<CngAlgorithmTraits>;
using UniqueCngKey = UniqueHandle<CngKeyTraits>;
using UniqueCngHash = UniqueHandle<CngHashTraits>;

}  // namespace tarsel
