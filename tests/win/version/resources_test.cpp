// Reads the built executables back from their files, through the same Win32 calls that Windows and the
// launcher use, and compares their resources with what the launcher must carry.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "platform_win/text.h"
#include "support/win/wine_paths.h"

namespace tarsel {
namespace {

constexpr WORD kChinesePrc = MAKELANGID(LANG_CHINESE, SUBLANG_CHINESE_SIMPLIFIED);  // 2052

std::vector<std::wstring> Executables() {
  std::vector<std::wstring> files = {test::LauncherExe()};
  if (!test::I686LauncherExe().empty()) files.push_back(test::I686LauncherExe());
  return files;
}

struct ModuleAsData {
  explicit ModuleAsData(const std::wstring& path)
      : module(LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE)) {}
  ~ModuleAsData() {
    if (module) FreeLibrary(module);
  }
  ModuleAsData(const ModuleAsData&) = delete;
  ModuleAsData& operator=(const ModuleAsData&) = delete;
  HMODULE module;
};

std::string ResourceName(LPCWSTR name) {
  if (!IS_INTRESOURCE(name)) return Narrow(name);
  std::string id = "#";
  id += std::to_string(reinterpret_cast<ULONG_PTR>(name));
  return id;
}

// Every (type, name, language) the file carries, as "type/name/language".
struct ResourceWalk {
  std::set<std::string> found;
  std::string type;
  std::string name;
};

BOOL CALLBACK OnLanguage(HMODULE, LPCWSTR, LPCWSTR, WORD language, LONG_PTR param) {
  auto* walk = reinterpret_cast<ResourceWalk*>(param);
  walk->found.insert(walk->type + "/" + walk->name + "/" + std::to_string(language));
  return TRUE;
}

BOOL CALLBACK OnName(HMODULE module, LPCWSTR type, LPWSTR name, LONG_PTR param) {
  reinterpret_cast<ResourceWalk*>(param)->name = ResourceName(name);
  EnumResourceLanguagesW(module, type, name, OnLanguage, param);
  return TRUE;
}

BOOL CALLBACK OnType(HMODULE module, LPWSTR type, LONG_PTR param) {
  reinterpret_cast<ResourceWalk*>(param)->type = ResourceName(type);
  EnumResourceNamesW(module, type, OnName, param);
  return TRUE;
}

std::set<std::string> ResourceInventory(HMODULE module) {
  ResourceWalk walk;
  EnumResourceTypesW(module, OnType, reinterpret_cast<LONG_PTR>(&walk));
  return walk.found;
}

std::string ResourceBytes(HMODULE module, LPCWSTR type, LPCWSTR name, WORD language) {
  HRSRC info = FindResourceExW(module, type, name, language);
  if (!info) return {};
  HGLOBAL data = LoadResource(module, info);
  return std::string(static_cast<const char*>(LockResource(data)), SizeofResource(module, info));
}

TEST(Resources, EachExecutableCarriesExactlyIconVersionAndManifest) {
  for (const auto& exe : Executables()) {
    SCOPED_TRACE(Narrow(exe));
    ModuleAsData file(exe);
    ASSERT_NE(file.module, nullptr) << GetLastError();
    const auto inventory = ResourceInventory(file.module);
    std::set<std::string> expected = {"#3/#1/2052", "#14/MAINICON/2052", "#16/#1/2052", "#24/#1/2052"};
    for (const auto& entry : inventory)
      if (entry.rfind("#10/", 0) == 0) expected.insert(entry);  // skin pictures (RCDATA), checked by the UI tests
    EXPECT_EQ(inventory, expected);
  }
}

TEST(Resources, IconGroupHoldsOne32x32ImageWithAlpha) {
  for (const auto& exe : Executables()) {
    SCOPED_TRACE(Narrow(exe));
    ModuleAsData file(exe);
    ASSERT_NE(file.module, nullptr);
    const std::string group = ResourceBytes(file.module, RT_GROUP_ICON, L"MAINICON", kChinesePrc);
    ASSERT_EQ(group.size(), 6u + 14u);
    WORD count = 0;
    std::memcpy(&count, group.data() + 4, 2);
    EXPECT_EQ(count, 1);
    const auto* entry = reinterpret_cast<const unsigned char*>(group.data() + 6);
    EXPECT_EQ(entry[0], 32);  // width
    EXPECT_EQ(entry[1], 32);  // height
    WORD bits = 0, id = 0;
    std::memcpy(&bits, entry + 6, 2);
    std::memcpy(&id, entry + 12, 2);
    EXPECT_EQ(bits, 32);

    const std::string image = ResourceBytes(file.module, RT_ICON, MAKEINTRESOURCEW(id), kChinesePrc);
    ASSERT_GE(image.size(), sizeof(BITMAPINFOHEADER) + 32u * 32u * 4u);
    BITMAPINFOHEADER header;
    std::memcpy(&header, image.data(), sizeof header);
    EXPECT_EQ(header.biWidth, 32);
    EXPECT_EQ(header.biHeight, 64);  // colour and mask
    EXPECT_EQ(header.biBitCount, 32);
    std::set<int> alphas;
    for (size_t i = 0; i < 32u * 32u; ++i) alphas.insert(static_cast<unsigned char>(image[sizeof header + i * 4 + 3]));
    EXPECT_TRUE(alphas.count(0)) << "the emblem has transparent surroundings";
    EXPECT_TRUE(alphas.count(255)) << "and an opaque body";
    EXPECT_GT(alphas.size(), 2u) << "with soft edges";
  }
}

// The version record, walked as raw blocks so that the order of the string entries is visible.
struct VersionBlock {
  std::wstring key;
  std::wstring text;  // for string values
  std::vector<unsigned char> value;
  std::vector<VersionBlock> children;
};

size_t Align4(size_t n) { return (n + 3) & ~size_t{3}; }

VersionBlock ParseBlock(const unsigned char* data, size_t size) {
  VersionBlock block;
  WORD length = 0, value_length = 0, type = 0;
  std::memcpy(&length, data, 2);
  std::memcpy(&value_length, data + 2, 2);
  std::memcpy(&type, data + 4, 2);
  length = static_cast<WORD>(std::min<size_t>(length, size));
  size_t at = 6;
  while (at + 1 < length) {
    wchar_t c;
    std::memcpy(&c, data + at, 2);
    at += 2;
    if (c == 0) break;
    block.key += c;
  }
  at = Align4(at);
  const size_t value_bytes = type == 1 ? value_length * 2u : value_length;
  block.value.assign(data + at, data + std::min<size_t>(at + value_bytes, length));
  if (type == 1) {
    for (size_t i = 0; i + 1 < block.value.size(); i += 2) {
      wchar_t c;
      std::memcpy(&c, block.value.data() + i, 2);
      if (c == 0) break;
      block.text += c;
    }
  }
  at = Align4(at + value_bytes);
  while (at + 6 < length) {
    WORD child_length = 0;
    std::memcpy(&child_length, data + at, 2);
    if (child_length == 0) break;
    block.children.push_back(ParseBlock(data + at, length - at));
    at = Align4(at + child_length);
  }
  return block;
}

const VersionBlock* Child(const VersionBlock& block, const std::wstring& key) {
  for (const auto& c : block.children)
    if (c.key == key) return &c;
  return nullptr;
}

TEST(Resources, VersionRecordHoldsEveryValue) {
  for (const auto& exe : Executables()) {
    SCOPED_TRACE(Narrow(exe));
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(exe.c_str(), &ignored);
    ASSERT_GT(size, 0u);
    std::vector<unsigned char> record(size);
    ASSERT_TRUE(GetFileVersionInfoW(exe.c_str(), 0, size, record.data()));

    void* block = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueW(record.data(), L"\\", &block, &length));
    const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(block);
    EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
    EXPECT_EQ(fixed->dwFileVersionMS, 0x00010000u);
    EXPECT_EQ(fixed->dwFileVersionLS, 0x00000002u);
    EXPECT_EQ(fixed->dwProductVersionMS, 0x00010000u);
    EXPECT_EQ(fixed->dwProductVersionLS, 0x00000002u);
    EXPECT_EQ(fixed->dwFileFlagsMask, 0x3Fu);
    EXPECT_EQ(fixed->dwFileFlags, 0u);
    EXPECT_EQ(fixed->dwFileOS, 4u);
    EXPECT_EQ(fixed->dwFileType, 1u);
    EXPECT_EQ(fixed->dwFileSubtype, 0u);
    EXPECT_EQ(fixed->dwFileDateMS, 0u);
    EXPECT_EQ(fixed->dwFileDateLS, 0u);

    ASSERT_TRUE(VerQueryValueW(record.data(), L"\\VarFileInfo\\Translation", &block, &length));
    ASSERT_EQ(length, 4u);
    const auto* translation = static_cast<const WORD*>(block);
    EXPECT_EQ(translation[0], 0x0804);
    EXPECT_EQ(translation[1], 0x03A8);

    // The resource itself, language 2052, walked entry by entry.
    ModuleAsData file(exe);
    const std::string raw = ResourceBytes(file.module, RT_VERSION, MAKEINTRESOURCEW(1), kChinesePrc);
    ASSERT_FALSE(raw.empty());
    const VersionBlock root = ParseBlock(reinterpret_cast<const unsigned char*>(raw.data()), raw.size());
    EXPECT_EQ(root.key, L"VS_VERSION_INFO");
    const VersionBlock* strings = Child(root, L"StringFileInfo");
    ASSERT_NE(strings, nullptr);
    ASSERT_EQ(strings->children.size(), 1u);
    const VersionBlock& table = strings->children[0];
    EXPECT_EQ(table.key, L"080403A8");
    std::vector<std::wstring> keys;
    for (const auto& entry : table.children) {
      keys.push_back(entry.key);
      if (entry.key == L"FileVersion") {
        EXPECT_EQ(entry.text, L"1.0.0.2");
      } else if (entry.key == L"ProductVersion") {
        EXPECT_EQ(entry.text, L"1.0.0.1");
      } else {
        EXPECT_EQ(entry.text, L"") << Narrow(entry.key);
      }
    }
    EXPECT_EQ(keys, (std::vector<std::wstring>{L"CompanyName", L"FileDescription", L"FileVersion", L"InternalName",
                                               L"LegalCopyright", L"LegalTrademarks", L"OriginalFilename",
                                               L"ProductName", L"ProductVersion", L"Comments"}));
  }
}

TEST(Resources, ManifestAsksForCommonControls6AndAsInvokerOnly) {
  for (const auto& exe : Executables()) {
    SCOPED_TRACE(Narrow(exe));
    ModuleAsData file(exe);
    const std::string manifest = ResourceBytes(file.module, RT_MANIFEST, MAKEINTRESOURCEW(1), kChinesePrc);
    ASSERT_FALSE(manifest.empty());
    auto has = [&](const char* text) { return manifest.find(text) != std::string::npos; };
    EXPECT_TRUE(has("type=\"win32\""));
    EXPECT_TRUE(has("processorArchitecture=\"*\""));
    EXPECT_TRUE(has("name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\""));
    EXPECT_TRUE(has("publicKeyToken=\"6595b64144ccf1df\""));
    EXPECT_TRUE(has("<requestedExecutionLevel level=\"asInvoker\" uiAccess=\"false\"/>"));
    EXPECT_FALSE(has("dpiAware"));
    EXPECT_FALSE(has("supportedOS"));
    EXPECT_FALSE(has("compatibility"));
    size_t dependencies = 0;
    for (size_t at = manifest.find("<dependency>"); at != std::string::npos; at = manifest.find("<dependency>", at + 1))
      ++dependencies;
    EXPECT_EQ(dependencies, 1u);
  }
}

// The PE file as written: machine, subsystem and the DLLs it imports.
struct PeFacts {
  WORD machine = 0;
  WORD subsystem = 0;
  std::set<std::string> imports;
};

PeFacts ReadPe(const std::wstring& path) {
  std::ifstream in(path.c_str(), std::ios::binary);
  const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  PeFacts facts;
  if (bytes.size() < sizeof(IMAGE_DOS_HEADER)) return facts;
  IMAGE_DOS_HEADER dos;
  std::memcpy(&dos, bytes.data(), sizeof dos);
  const size_t nt = static_cast<size_t>(dos.e_lfanew);
  IMAGE_FILE_HEADER header;
  std::memcpy(&header, bytes.data() + nt + 4, sizeof header);
  facts.machine = header.Machine;
  const size_t optional = nt + 4 + sizeof header;
  WORD magic = 0;
  std::memcpy(&magic, bytes.data() + optional, 2);
  DWORD import_rva = 0;
  if (magic == IMAGE_NT_OPTIONAL_HDR32_MAGIC) {
    IMAGE_OPTIONAL_HEADER32 o;
    std::memcpy(&o, bytes.data() + optional, sizeof o);
    facts.subsystem = o.Subsystem;
    import_rva = o.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT].VirtualAddress;
  } else {
    IMAGE_OPTIONAL_HEADER64 o;
    std::memcpy(&o, bytes.data() + optional, sizeof o);
    facts.subsystem = o.Subsystem;
    import_rva = o.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT].VirtualAddress;
  }
  std::vector<IMAGE_SECTION_HEADER> sections(header.NumberOfSections);
  std::memcpy(sections.data(), bytes.data() + optional + header.SizeOfOptionalHeader,
              sections.size() * sizeof(IMAGE_SECTION_HEADER));
  auto offset_of = [&](DWORD rva) -> size_t {
    for (const auto& s : sections)
      if (rva >= s.VirtualAddress && rva < s.VirtualAddress + s.SizeOfRawData)
        return rva - s.VirtualAddress + s.PointerToRawData;
    return 0;
  };
  for (size_t at = offset_of(import_rva); at != 0; at += sizeof(IMAGE_IMPORT_DESCRIPTOR)) {
    IMAGE_IMPORT_DESCRIPTOR d;
    std::memcpy(&d, bytes.data() + at, sizeof d);
    if (d.Name == 0) break;
    std::string name(bytes.data() + offset_of(d.Name));
    std::transform(name.begin(), name.end(), name.begin(), [](char c) { return static_cast<char>(tolower(c)); });
    facts.imports.insert(name);
  }
  return facts;
}

TEST(Executable, IsAGuiProgramImportingSystemDllsOnly) {
  const std::set<std::string> system_dlls = {
      "kernel32.dll", "user32.dll", "gdi32.dll",  "ole32.dll",   "oleaut32.dll", "shell32.dll", "comctl32.dll",
      "wininet.dll",  "bcrypt.dll", "ws2_32.dll", "version.dll", "advapi32.dll", "msvcrt.dll",  "shlwapi.dll",
      "secur32.dll",  "crypt32.dll"};
  struct Expected {
    std::wstring path;
    WORD machine;
  };
  std::vector<Expected> files = {{test::LauncherExe(), IMAGE_FILE_MACHINE_AMD64}};
  if (!test::I686LauncherExe().empty()) {
    files.push_back({test::I686LauncherExe(), IMAGE_FILE_MACHINE_I386});
  } else {
    ADD_FAILURE() << "the build was not told where the shipped 32-bit launcher is (TARSEL_I686_LAUNCHER)";
  }
  for (const auto& f : files) {
    SCOPED_TRACE(Narrow(f.path));
    const PeFacts pe = ReadPe(f.path);
    EXPECT_EQ(pe.machine, f.machine);
    EXPECT_EQ(pe.subsystem, IMAGE_SUBSYSTEM_WINDOWS_GUI);
    EXPECT_FALSE(pe.imports.empty());
    for (const auto& dll : pe.imports) EXPECT_TRUE(system_dlls.count(dll)) << "imports " << dll;
  }
}

}  // namespace
}  // namespace tarsel
