// Owners for the handles of Windows' cryptography (CNG): algorithm providers, keys, hashes. A handle exists only
// once the calls are loaded.
#pragma once

#include <windows.h>

#include "platform_win/cng_calls.h"
#include "platform_win/unique_handle.h"

namespace tarsel {

struct CngAlgorithmTraits {
  using Handle = BCRYPT_ALG_HANDLE;
  static Handle None() { return nullptr; }
  static void Close(Handle h) { Cng().close_algorithm(h, 0); }
};
struct CngKeyTraits {
  using Handle = BCRYPT_KEY_HANDLE;
  static Handle None() { return nullptr; }
  static void Close(Handle h) { Cng().destroy_key(h); }
};
struct CngHashTraits {
  using Handle = BCRYPT_HASH_HANDLE;
  static Handle None() { return nullptr; }
  static void Close(Handle h) { Cng().destroy_hash(h); }
};

using UniqueCngAlgorithm = UniqueHandle<CngAlgorithmTraits>;
using UniqueCngKey = UniqueHandle<CngKeyTraits>;
using UniqueCngHash = UniqueHandle<CngHashTraits>;

}  // namespace tarsel
