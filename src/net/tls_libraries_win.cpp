/*
 * Loads two system libraries at run time and hands out their functions. Sspi and Certificates each
 * do the work on their first call and keep the result in a static, so later calls only return it.
 * The libraries are not unloaded here, which keeps the function pointers valid.
 */
#include "net/tls_libraries_win.h"

#include <string>

#include "net/network_error.h"
#include "net/system_error_text_win.h"

namespace tarsel::net {
namespace {

// From the system folder by its full path: never a file of that name that lies beside the program or in the
// current folder.
HMODULE LoadSystemLibrary(const std::string& name) {
  wchar_t folder[MAX_PATH];
  const UINT length = GetSystemDirectoryW(folder, MAX_PATH);
  // When the buffer is too small, the call returns the size it needs, so a length of MAX_PATH or
  // more means the folder was not written.
  if (length == 0 || length >= MAX_PATH) throw NetworkError("cannot find the system folder");
  const std::wstring path = std::wstring(folder, length) + L"\\" + std::wstring(name.begin(), name.end());  // ASCII
  HMODULE library = LoadLibraryW(path.c_str());
  if (!library) throw NetworkError("cannot load " + name + ": " + SystemWords(GetLastError()));
  return library;
}

// Function must match the real signature of the named call, since the cast checks nothing.
template <typename Function>
Function Call(HMODULE library, const char* name) {
  FARPROC call = GetProcAddress(library, name);
  if (!call) throw NetworkError(std::string("the system has no ") + name);
  return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(call));
}

}  // namespace

const SecurityFunctionTableW& Sspi() {
  // If the initializer throws, the static stays unset and the next call tries again from the
  // start.
  static const SecurityFunctionTableW* const table = [] {
    const auto initialize = Call<INIT_SECURITY_INTERFACE_W>(LoadSystemLibrary("secur32.dll"), "InitSecurityInterfaceW");
    const SecurityFunctionTableW* functions = initialize();
    if (!functions) throw NetworkError("SSPI gave no function table");
    return functions;
  }();
  return *table;
}

const CertificateCalls& Certificates() {
  static const CertificateCalls calls = [] {
    HMODULE crypt32 = LoadSystemLibrary("crypt32.dll");
    return CertificateCalls{
        Call<decltype(&CertGetCertificateChain)>(crypt32, "CertGetCertificateChain"),
        Call<decltype(&CertVerifyCertificateChainPolicy)>(crypt32, "CertVerifyCertificateChainPolicy"),
        Call<decltype(&CertFreeCertificateChain)>(crypt32, "CertFreeCertificateChain"),
        Call<decltype(&CertFreeCertificateContext)>(crypt32, "CertFreeCertificateContext"),
    };
  }();
  return calls;
}

}  // namespace tarsel::net
