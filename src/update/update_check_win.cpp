// The Windows half of the update check: the manifest passes through "<exe>.ini" and the system's INI reader, and
// the new copy is started from "<exe>_update.exe" with "updateversion", to take over the old file's name itself.
#include <windows.h>

#include "core/update/new_copy_check.h"
#include "core/update/release_signature.h"
#include "core/version/pe_version.h"
#include "platform_win/exe_path.h"
#include "platform_win/files.h"
#include "platform_win/text.h"
#include "platform_win/unique_handle.h"
#include "services/startup_trace.h"
#include "update/update_check.h"

namespace tarsel {
namespace {

// What GetPrivateProfileStringW may return of one value, terminating NUL included.
constexpr DWORD kIniValueCapacity = 2048;

std::string ReadIniValue(const std::wstring& file, const wchar_t* key) {
  std::wstring value(kIniValueCapacity, L'\0');
  const DWORD n = GetPrivateProfileStringW(L"version", key, L"", value.data(), kIniValueCapacity, file.c_str());
  value.resize(n);
  return Narrow(value);
}

void StartNewCopy(const std::wstring& file) {
  std::wstring command_line = L"\"" + file + L"\" updateversion";
  STARTUPINFOW startup = {sizeof startup};
  PROCESS_INFORMATION process = {};
  // The result is not examined: the launcher makes way for the new copy whatever happens.
  if (CreateProcessW(nullptr, command_line.data(), nullptr, nullptr, FALSE,
                     CREATE_NEW_PROCESS_GROUP | NORMAL_PRIORITY_CLASS, nullptr, nullptr, &startup, &process)) {
    UniqueKernelHandle thread(process.hThread);
    UniqueKernelHandle handle(process.hProcess);
  }
}

}  // namespace

extern const ReleasePaths kReleasePaths{"/velmora/kfd_brevik/app.ini", "/velmora/kfd_brevik/brevik.exe"};

ManifestValues ReadManifest(std::string body) {
  TARSEL_STARTUP_MARK("manifest fetched");
  const std::wstring ini_file = ExecutablePath() + L".ini";
  WriteWholeFile(ini_file, body);
  body.clear();
  ManifestValues values{ReadIniValue(ini_file, L"currentversion"), {}};
  for (const char* name : kReleaseSignatureNames)
    values.signatures.push_back(ReadIniValue(ini_file, Widen(name).c_str()));
  DeleteFileW(ini_file.c_str());
  TARSEL_STARTUP_MARK("manifest read");
  return values;
}

bool HandOverToNewCopy(http::BodyBuffer executable, std::string_view offered_version,
                       const std::function<void()>& close_login_window) {
  // Read as the launcher reads its own version, before a byte is written: a signed upload that is cut short or
  // built as another version is never started, so it cannot leave a launcher that updates at every start.
  if (!RecordIsOfferedVersion(ReadPeFileVersion(executable), offered_version)) return false;
  const std::wstring new_copy = ExecutablePath() + L"_update.exe";
  WriteWholeFile(new_copy, executable);
  executable.Release();
  StartNewCopy(new_copy);
  close_login_window();
  return true;
}

}  // namespace tarsel
