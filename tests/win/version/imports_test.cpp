// The launcher's files read back as the loader reads them: every function each one imports by name, and its
// manifest byte for byte. The display-density calls came after Windows 7; the program finds them at run time,
// and an import of any of them would stop it from loading there at all.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform_win/text.h"
#include "support/win/wine_paths.h"

namespace tarsel {
namespace {

std::vector<char> FileBytes(const std::wstring& path) {
  std::ifstream in(path.c_str(), std::ios::binary);
  return std::vector<char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

template <typename T>
T ReadAt(const std::vector<char>& bytes, size_t at) {
  T value{};
  if (at + sizeof(T) <= bytes.size()) std::memcpy(&value, bytes.data() + at, sizeof(T));
  return value;
}

// DLL (lower case) -> the names it is asked for; imports by ordinal appear as "#<ordinal>".
using ImportTable = std::map<std::string, std::set<std::string>>;

ImportTable ReadImports(const std::vector<char>& bytes) {
  const auto dos = ReadAt<IMAGE_DOS_HEADER>(bytes, 0);
  const size_t nt = static_cast<size_t>(dos.e_lfanew);
  const auto header = ReadAt<IMAGE_FILE_HEADER>(bytes, nt + 4);
  const size_t optional = nt + 4 + sizeof header;
  const bool pe32 = ReadAt<WORD>(bytes, optional) == IMAGE_NT_OPTIONAL_HDR32_MAGIC;
  const DWORD import_rva =
      pe32
          ? ReadAt<IMAGE_OPTIONAL_HEADER32>(bytes, optional).DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT].VirtualAddress
          : ReadAt<IMAGE_OPTIONAL_HEADER64>(bytes, optional).DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT].VirtualAddress;
  std::vector<IMAGE_SECTION_HEADER> sections;
  for (WORD i = 0; i < header.NumberOfSections; ++i)
    sections.push_back(
        ReadAt<IMAGE_SECTION_HEADER>(bytes, optional + header.SizeOfOptionalHeader + i * sizeof(IMAGE_SECTION_HEADER)));
  auto offset_of = [&](ULONGLONG rva) -> size_t {
    for (const auto& s : sections)
      if (rva >= s.VirtualAddress && rva < s.VirtualAddress + s.SizeOfRawData)
        return static_cast<size_t>(rva - s.VirtualAddress + s.PointerToRawData);
    return 0;
  };
  auto text_at = [&](size_t at) { return at < bytes.size() ? std::string(bytes.data() + at) : std::string(); };

  ImportTable table;
  for (size_t at = offset_of(import_rva); at != 0; at += sizeof(IMAGE_IMPORT_DESCRIPTOR)) {
    const auto d = ReadAt<IMAGE_IMPORT_DESCRIPTOR>(bytes, at);
    if (d.Name == 0) break;
    std::string dll = text_at(offset_of(d.Name));
    std::transform(dll.begin(), dll.end(), dll.begin(), [](char c) { return static_cast<char>(tolower(c)); });
    auto& names = table[dll];
    const DWORD thunks = d.OriginalFirstThunk ? d.OriginalFirstThunk : d.FirstThunk;
    const size_t entry_size = pe32 ? 4 : 8;
    for (size_t entry = offset_of(thunks); entry != 0; entry += entry_size) {
      const ULONGLONG value = pe32 ? ReadAt<DWORD>(bytes, entry) : ReadAt<ULONGLONG>(bytes, entry);
      if (value == 0) break;
      const ULONGLONG ordinal_flag = pe32 ? IMAGE_ORDINAL_FLAG32 : IMAGE_ORDINAL_FLAG64;
      if (value & ordinal_flag) {
        std::string ordinal = "#";
        ordinal += std::to_string(value & 0xFFFF);
        names.insert(ordinal);
      } else {
        names.insert(text_at(offset_of(value) + 2));  // past the hint
      }
    }
  }
  return table;
}

struct Launcher {
  std::wstring path;
  const char* name;
};

std::vector<Launcher> Launchers() {
  std::vector<Launcher> files = {{test::LauncherExe(), "x86_64"}};
  if (!test::I686LauncherExe().empty()) {
    files.push_back({test::I686LauncherExe(), "i686 (shipped)"});
  } else {
    ADD_FAILURE() << "the build was not told where the shipped 32-bit launcher is (TARSEL_I686_LAUNCHER)";
  }
  return files;
}

TEST(Imports, NothingThatWindows7LacksAndTheDensityCallsFoundAtRunTime) {
  // The calls the launcher needs for the display's density, each newer than Windows 7, and their DLLs.
  const char* const newer_than_windows7[] = {"SetProcessDpiAwarenessContext",
                                             "SetThreadDpiAwarenessContext",
                                             "GetThreadDpiAwarenessContext",
                                             "GetDpiForWindow",
                                             "GetDpiForSystem",
                                             "AdjustWindowRectExForDpi",
                                             "GetSystemMetricsForDpi",
                                             "EnableNonClientDpiScaling",
                                             "SetProcessDpiAwareness",
                                             "GetProcessDpiAwareness",
                                             "GetDpiForMonitor",
                                             "GetAwarenessFromDpiAwarenessContext"};
  for (const auto& launcher : Launchers()) {
    SCOPED_TRACE(launcher.name);
    const std::vector<char> bytes = FileBytes(launcher.path);
    ASSERT_FALSE(bytes.empty());
    const ImportTable imports = ReadImports(bytes);
    ASSERT_TRUE(imports.count("user32.dll"));
    EXPECT_TRUE(imports.at("user32.dll").count("CreateWindowExW")) << "the reader does not see the imports";
    EXPECT_FALSE(imports.count("shcore.dll"));
    for (const auto& [dll, names] : imports) {
      EXPECT_NE(dll.rfind("api-ms-win-", 0), 0u) << dll;
      for (const char* call : newer_than_windows7) EXPECT_FALSE(names.count(call)) << dll << " " << call;
    }
    // The program still asks for the newest calls, by name at run time.
    const std::string text(bytes.begin(), bytes.end());
    for (const char* call : {"SetProcessDpiAwarenessContext", "SetProcessDpiAwareness"})
      EXPECT_NE(text.find(std::string(call) + '\0'), std::string::npos) << call;
  }
}

// HTTPS through Schannel loads SSPI and the certificate chain calls at its first connection, and the release check
// loads CNG at its first signature, each by name: a start over plain HTTP that offers no update loads none of
// secur32, crypt32 and bcrypt (imported, they cost about a tenth of the start under Wine). Each call asked for is on
// every Windows 7.
TEST(Imports, TheTlsAndSignatureLibrariesAreLoadedOnlyWhenNeededWithCallsWindows7Has) {
  // (The DLLs' names are short enough that the compiler writes them into the code rather than as text.)
  const char* const asked_for_by_name[] = {"InitSecurityInterfaceW",
                                           "CertGetCertificateChain",
                                           "CertVerifyCertificateChainPolicy",
                                           "CertFreeCertificateChain",
                                           "CertFreeCertificateContext",
                                           "BCryptOpenAlgorithmProvider",
                                           "BCryptCloseAlgorithmProvider",
                                           "BCryptGetProperty",
                                           "BCryptCreateHash",
                                           "BCryptHashData",
                                           "BCryptFinishHash",
                                           "BCryptDestroyHash",
                                           "BCryptImportKeyPair",
                                           "BCryptDestroyKey",
                                           "BCryptVerifySignature"};
  for (const auto& launcher : Launchers()) {
    SCOPED_TRACE(launcher.name);
    const std::vector<char> bytes = FileBytes(launcher.path);
    const ImportTable imports = ReadImports(bytes);
    ASSERT_TRUE(imports.count("user32.dll")) << "the reader does not see the imports";
    for (const char* dll : {"secur32.dll", "crypt32.dll", "bcrypt.dll"}) EXPECT_FALSE(imports.count(dll)) << dll;
    const std::string text(bytes.begin(), bytes.end());
    for (const char* name : asked_for_by_name)
      EXPECT_NE(text.find(std::string(name) + '\0'), std::string::npos) << name;
  }
}

std::string ManifestOf(const std::wstring& exe) {
  HMODULE module = LoadLibraryExW(exe.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  if (!module) return {};
  std::string text;
  if (HRSRC info = FindResourceExW(module, RT_MANIFEST, MAKEINTRESOURCEW(1),
                                   MAKELANGID(LANG_CHINESE, SUBLANG_CHINESE_SIMPLIFIED))) {
    text.assign(static_cast<const char*>(LockResource(LoadResource(module, info))), SizeofResource(module, info));
  }
  FreeLibrary(module);
  return text;
}

TEST(Imports, TheManifestIsByteForByteWhatItWas) {
  // The awareness is declared by call, so the manifest keeps no density entry and not one byte changes.
  const std::string expected =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
      "<assembly xmlns=\"urn:schemas-microsoft-com:asm.v1\" manifestVersion=\"1.0\">\n"
      "  <assemblyIdentity type=\"win32\" name=\"Tarsel.Launcher\" version=\"" TARSEL_FILE_VERSION
      "\" processorArchitecture=\"*\"/>\n"
      "  <dependency>\n"
      "    <dependentAssembly>\n"
      "      <assemblyIdentity type=\"win32\" name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\" "
      "processorArchitecture=\"*\" publicKeyToken=\"6595b64144ccf1df\" language=\"*\"/>\n"
      "    </dependentAssembly>\n"
      "  </dependency>\n"
      "  <trustInfo xmlns=\"urn:schemas-microsoft-com:asm.v3\">\n"
      "    <security>\n"
      "      <requestedPrivileges>\n"
      "        <requestedExecutionLevel level=\"asInvoker\" uiAccess=\"false\"/>\n"
      "      </requestedPrivileges>\n"
      "    </security>\n"
      "  </trustInfo>\n"
      "</assembly>\n";
  for (const auto& launcher : Launchers()) {
    SCOPED_TRACE(launcher.name);
    EXPECT_EQ(ManifestOf(launcher.path), expected);
  }
}

}  // namespace
}  // namespace tarsel
