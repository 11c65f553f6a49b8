#include "support/win/whole_start.h"

#include <windows.h>

#include <objbase.h>
#include <shlobj.h>

#include "platform_win/text.h"
#include "platform_win/win32_error.h"
#include "support/win/launcher_process.h"
#include "support/win/shortcut_reader.h"
#include "support/win/wine_paths.h"

namespace tarsel::test {
namespace {

namespace fs = std::filesystem;

fs::path DesktopFolder() {
  LPITEMIDLIST items = nullptr;
  if (FAILED(SHGetSpecialFolderLocation(nullptr, CSIDL_DESKTOPDIRECTORY, &items))) return {};
  wchar_t path[MAX_PATH + 1] = {};
  SHGetPathFromIDListW(items, path);
  CoTaskMemFree(items);
  return path;
}

// A file made in the build's own home through drive Z: shows on the desktop: only then may launchers write
// their shortcut there.
bool DesktopIsTheBuildsOwn(const fs::path& desktop) {
  const fs::path home = WinePath(std::string(TARSEL_BINARY_DIR) + "/wine/home");
  const std::wstring probe = L"tarsel desktop probe " + std::to_wstring(GetCurrentProcessId());
  WriteFileBytes(home / probe, "probe");
  const bool seen = fs::exists(desktop / probe);
  fs::remove(home / probe);
  return seen;
}

}  // namespace

void WholeStartTest::SetUp() {
  com_ = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
  ASSERT_TRUE(com_);
  const fs::path desktop = DesktopFolder();
  ASSERT_FALSE(desktop.empty());
  ASSERT_TRUE(DesktopIsTheBuildsOwn(desktop))
      << "the Wine desktop " << Narrow(desktop.wstring()) << " is not the build's: refusing to start launchers";
  shortcut_ = desktop / L"Tarsel登录器.lnk";
  fs::remove(shortcut_);
  game_host_ = "127.0.0.1:" + std::to_string(UnusedLoopbackPort());
}

void WholeStartTest::TearDown() {
  std::error_code ignored;
  fs::remove(shortcut_, ignored);
  if (com_) CoUninitialize();
}

fs::path WholeStartTest::LauncherFolder() const { return temp_.path() / L"塔瑟尔 游戏" / L"Tarsel Launcher"; }

fs::path WholeStartTest::InstallCopyOf(const std::wstring& built_exe, const std::wstring& file_name) const {
  return InstallLauncher(built_exe, LauncherFolder(), file_name);
}

fs::path NewCopyOf(const fs::path& exe) { return exe.wstring() + L"_update.exe"; }

void WholeStartTest::UseDownloadHost(const std::string& download_host) const {
  SetLauncherHosts(download_host, game_host_);
}

std::string Manifest(const std::string& version, const std::optional<std::string>& signature) {
  std::string text = "[version]\r\ncurrentversion=" + version + "\r\n";
  if (signature) text += "signature=" + *signature + "\r\n";
  return text;
}

std::string LauncherRequest(const RecordingHttpHost& host, const std::string& path, const std::string& cookie) {
  return LauncherRequest("127.0.0.1:" + std::to_string(host.port()), path, cookie);
}

std::string LauncherRequest(const std::string& host_field, const std::string& path, const std::string& cookie) {
  std::string request = "GET " + path + " HTTP/1.1\r\nHost: " + host_field +
                        "\r\nAccept: text/html, */*\r\nAccept-Encoding: identity\r\n"
                        "User-Agent: Mozilla/3.0 (compatible; Indy Library)\r\n";
  if (!cookie.empty()) request += "Cookie: " + cookie + "\r\nCookie2: $Version=\"1\"\r\n";
  return request + "\r\n";
}

std::vector<AnsweredDialog> WaitForAnswers(const DialogAnswerer& answerer, size_t count, int timeout_ms) {
  const DWORD end = GetTickCount() + static_cast<DWORD>(timeout_ms);
  while (answerer.Answered().size() < count && GetTickCount() < end) Sleep(20);
  return answerer.Answered();
}

namespace {

// The shortcut is written once the login window is on the screen: a moment later it is there, whole.
std::optional<ShortcutFields> WaitForShortcut(const fs::path& shortcut) {
  const DWORD end = GetTickCount() + 20'000;
  for (;;) {
    if (fs::exists(shortcut)) {
      try {
        return ReadShortcut(shortcut);
      } catch (const std::exception&) {
        // Still being written.
      }
    }
    if (GetTickCount() >= end) return std::nullopt;
    Sleep(20);
  }
}

}  // namespace

void ExpectShortcutTo(const fs::path& shortcut, const fs::path& exe) {
  const std::optional<ShortcutFields> read = WaitForShortcut(shortcut);
  ASSERT_TRUE(read) << "no shortcut";
  const ShortcutFields& fields = *read;
  EXPECT_EQ(fields.target, exe.wstring());
  EXPECT_EQ(fields.working_directory, exe.parent_path().wstring() + L"\\");
  EXPECT_EQ(fields.description, L"Tarsel登录器");
  EXPECT_EQ(fields.icon_file, exe.wstring());
  EXPECT_EQ(fields.icon_index, 0);
  EXPECT_EQ(fields.arguments, L"");
}

UniqueFile HoldAgainstDeletion(const fs::path& path) {
  UniqueFile file(CreateFileW(path.wstring().c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) ThrowLastError("CreateFileW");
  return file;
}

std::wstring MessageOf(const AnsweredDialog& dialog) { return dialog.texts.empty() ? L"" : dialog.texts.back(); }

namespace {

void ExpectTheLaunchersBox(const AnsweredDialog& dialog) {
  EXPECT_EQ(dialog.caption, L"Tarsel登录器");
  EXPECT_EQ(dialog.buttons, std::vector<int>{IDOK});
  EXPECT_EQ(dialog.owner_class, L"TApplication") << "owned by " << dialog.owner;
}

}  // namespace

void ExpectInformationBox(const AnsweredDialog& dialog, const std::wstring& text) {
  ExpectTheLaunchersBox(dialog);
  EXPECT_EQ(dialog.icon, nullptr);
  EXPECT_EQ(dialog.standard_icon, 0);
  EXPECT_EQ(MessageOf(dialog), text);
}

void ExpectErrorBox(const AnsweredDialog& dialog) {
  ExpectTheLaunchersBox(dialog);
  EXPECT_EQ(dialog.standard_icon, 32513) << "not the stop icon (IDI_HAND)";
}

}  // namespace tarsel::test
