// Whole starts of the built launcher: a fixture that keeps the desktop shortcut under watch, the manifest and
// requests the launcher exchanges with its download host, and waiting for the boxes it shows.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform_win/unique_handle.h"
#include "support/recording_http_host.h"
#include "support/temp_dir.h"
#include "support/win/dialog_answerer.h"

namespace tarsel::test {

// The caption of every box and window of the launcher.
constexpr wchar_t kLauncherTitle[] = L"Tarsel登录器";

class WholeStartTest : public ::testing::Test {
 protected:
  // COM for reading shortcuts; no launcher's shortcut on the desktop; the game site refuses every connection
  // (the login page plays no part here).
  void SetUp() override;
  void TearDown() override;

  // The launcher's shortcut on the Wine prefix's desktop (CSIDL_DESKTOPDIRECTORY), which the rig keeps in the
  // build tree.
  const std::filesystem::path& shortcut() const { return shortcut_; }
  // A folder for launcher copies whose path holds blanks and Chinese.
  std::filesystem::path LauncherFolder() const;
  // A copy of a built launcher (LauncherExe() and the like) installed as a player installs it, in LauncherFolder().
  std::filesystem::path InstallCopyOf(const std::wstring& built_exe,
                                      const std::wstring& file_name = L"Tarsel 登录器.exe") const;
  // Points the launchers started from here at `download_host` (and the refusing game site).
  void UseDownloadHost(const std::string& download_host) const;

 private:
  TempDir temp_{"tarsel 整体启动"};
  std::filesystem::path shortcut_;
  std::string game_host_;
  bool com_ = false;
};

// The file an update downloads beside the launcher at `exe`: its whole name with "_update.exe" appended.
std::filesystem::path NewCopyOf(const std::filesystem::path& exe);

// An update manifest as the download host serves it: a [version] section with "currentversion" and, when
// given, "signature".
std::string Manifest(const std::string& version, const std::optional<std::string>& signature = std::nullopt);

// The launcher's request for `path` of `host`, byte for byte; with `cookie`, the two cookie headers too.
std::string LauncherRequest(const RecordingHttpHost& host, const std::string& path, const std::string& cookie = "");
// The same with the Host field given as it is to be sent.
std::string LauncherRequest(const std::string& host_field, const std::string& path, const std::string& cookie = "");
constexpr char kManifestPath[] = "/velmora/kfd_brevik/app.ini";
constexpr char kExecutablePath[] = "/velmora/kfd_brevik/brevik.exe";

// The texts of the boxes answered so far, once `count` have been (or after `timeout_ms`). A box returns about
// 2 s after its OK under Wine; the launcher goes on after that.
std::vector<AnsweredDialog> WaitForAnswers(const DialogAnswerer& answerer, size_t count, int timeout_ms = 30'000);

// The launcher's shortcut, once it has been written (after the login window has shown), holds exactly what a
// launcher at `exe` writes: target, folder, title, icon.
void ExpectShortcutTo(const std::filesystem::path& shortcut, const std::filesystem::path& exe);

// Opens `path` for reading, shared for reading only: while the handle lives nobody can delete, move or write
// the file (a program can still be started from it).
UniqueFile HoldAgainstDeletion(const std::filesystem::path& path);

// The message of a box: its last text (a message box has an empty icon static before it).
std::wstring MessageOf(const AnsweredDialog& dialog);

// A launcher's information box saying `text`: the title as caption, no icon, one OK button, owned by the
// launcher's hidden application window (no window of the program is active during the start-up work).
void ExpectInformationBox(const AnsweredDialog& dialog, const std::wstring& text);
// A launcher's error box: the title as caption, the stop icon, one OK button, the same owner; its text is
// the caller's to check.
void ExpectErrorBox(const AnsweredDialog& dialog);

}  // namespace tarsel::test
