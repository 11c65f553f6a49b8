#include "update/update_check.h"

#include <windows.h>

#include <optional>
#include <stdexcept>
#include <string>

#include "app/application.h"
#include "app/hosts.h"
#include "app/message_boxes.h"
#include "core/version/version_compare.h"
#include "net/http_client.h"
#include "platform/exe_path.h"
#include "platform/files.h"
#include "platform/text.h"
#include "platform/unique_handle.h"
#include "update/exe_version.h"
#include "update/release_verification.h"

namespace tarsel {
namespace {

constexpr char kManifestPath[] = "/velmora/kfd_brevik/app.ini";
constexpr char kExecutablePath[] = "/velmora/kfd_brevik/brevik.exe";
constexpr wchar_t kNetworkFailure[] = L"网络出错!";
constexpr wchar_t kNotGenuine[] = L"更新文件校验失败!";
// What GetPrivateProfileStringW may return of one value, terminating NUL included.
constexpr DWORD kIniValueCapacity = 2048;

std::wstring ReadIniValue(const std::wstring& file, const wchar_t* key) {
  std::wstring value(kIniValueCapacity, L'\0');
  const DWORD n = GetPrivateProfileStringW(L"version", key, L"", value.data(), kIniValueCapacity, file.c_str());
  value.resize(n);
  return value;
}

net::Endpoint DownloadEndpoint() {
  try {
    return net::ParseEndpoint(DownloadHost());
  } catch (const std::invalid_argument& e) {
    throw net::NetworkError(std::string("download host setting: ") + e.what());
  }
}

// While a transfer waits, the windows keep being served: they paint, and the login browser's events (the
// hand-off among them) run in the middle of the check.
void ServeWindows() {
  if (Application* app = Application::Instance()) app->ProcessMessages();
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

UpdateCheckOutcome RunUpdateCheck(const std::function<void()>& close_login_window) {
  std::string manifest;
  std::optional<net::HttpClient> client;
  try {
    client.emplace(DownloadEndpoint(), [] {
      ServeWindows();
      return true;
    });
    manifest = client->Get(kManifestPath);
  } catch (const net::NetworkError&) {
    ShowInformation(kNetworkFailure);
    return UpdateCheckOutcome::kEndHandler;
  }

  const std::wstring ini_file = ExecutablePath() + L".ini";
  WriteWholeFile(ini_file, manifest);
  manifest.clear();
  const std::wstring remote = ReadIniValue(ini_file, L"currentversion");
  const std::wstring signature = ReadIniValue(ini_file, L"signature");
  DeleteFileW(ini_file.c_str());

  const std::string local = GetExeFileVersion();
  if (!NeedUpdate(local, Narrow(remote))) return UpdateCheckOutcome::kGoOn;

  ShowInformation(L"检测到最新版本" + remote + L"，正在为您更新，请稍候！");

  std::string executable;
  try {
    executable = client->Get(kExecutablePath);
  } catch (const net::NetworkError&) {
    ShowInformation(kNetworkFailure);
    return UpdateCheckOutcome::kEndHandler;
  }
  // Downloaded code is never run unchecked: the release key must have signed this version and these bytes.
  if (!IsGenuineRelease(Narrow(remote), executable, Narrow(signature))) {
    ShowInformation(kNotGenuine);
    return UpdateCheckOutcome::kEndHandler;
  }

  const std::wstring new_copy = ExecutablePath() + L"_update.exe";
  WriteWholeFile(new_copy, executable);
  executable.clear();
  StartNewCopy(new_copy);
  close_login_window();
  if (Application* app = Application::Instance()) app->Terminate();
  return UpdateCheckOutcome::kGoOn;
}

}  // namespace tarsel
