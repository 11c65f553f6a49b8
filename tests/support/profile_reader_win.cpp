#include <windows.h>

#include <vector>

#include "platform_win/text.h"
#include "support/profile_reader.h"
#include "support/temp_dir.h"

namespace tarsel::test {

// Through a file, as the launcher reads its manifest: GetPrivateProfileStringW reads nothing else.
std::string ReadProfileValue(const std::string& ini, const std::string& section, const std::string& key,
                             size_t capacity) {
  const TempDir folder("tarsel ini");
  const std::filesystem::path file = folder.path() / L"app.ini";
  WriteFileBytes(file, ini);
  std::vector<wchar_t> value(capacity + 1, L'\0');
  const DWORD n = GetPrivateProfileStringW(Widen(section).c_str(), Widen(key).c_str(), L"", value.data(),
                                           static_cast<DWORD>(capacity), file.wstring().c_str());
  // Nothing of the profile stays cached under a name the next case reuses.
  WritePrivateProfileStringW(nullptr, nullptr, nullptr, file.wstring().c_str());
  return Narrow(std::wstring_view(value.data(), n));
}

}  // namespace tarsel::test
