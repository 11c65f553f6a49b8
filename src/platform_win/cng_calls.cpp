#include "platform_win/cng_calls.h"

#include <string>

#include "platform_win/system_library.h"
#include "platform_win/win32_error.h"

namespace tarsel {
namespace {

template <typename Function>
Function Call(HMODULE library, const char* name) {
  const auto call = SystemCall<Function>(library, name);
  if (!call) ThrowLastError(name);
  return call;
}

CngCalls LoadCng() {
  HMODULE bcrypt = LoadSystemLibrary(L"bcrypt.dll");
  if (!bcrypt) ThrowLastError("LoadLibrary(bcrypt.dll)");
  return CngCalls{
      Call<decltype(&BCryptOpenAlgorithmProvider)>(bcrypt, "BCryptOpenAlgorithmProvider"),
      Call<decltype(&BCryptCloseAlgorithmProvider)>(bcrypt, "BCryptCloseAlgorithmProvider"),
      Call<decltype(&BCryptGetProperty)>(bcrypt, "BCryptGetProperty"),
      Call<decltype(&BCryptCreateHash)>(bcrypt, "BCryptCreateHash"),
      Call<decltype(&BCryptHashData)>(bcrypt, "BCryptHashData"),
      Call<decltype(&BCryptFinishHash)>(bcrypt, "BCryptFinishHash"),
      Call<decltype(&BCryptDestroyHash)>(bcrypt, "BCryptDestroyHash"),
      Call<decltype(&BCryptImportKeyPair)>(bcrypt, "BCryptImportKeyPair"),
      Call<decltype(&BCryptDestroyKey)>(bcrypt, "BCryptDestroyKey"),
      Call<decltype(&BCryptVerifySignature)>(bcrypt, "BCryptVerifySignature"),
  };
}

}  // namespace

const CngCalls& Cng() {
  static const CngCalls calls = LoadCng();
  return calls;
}

}  // namespace tarsel
