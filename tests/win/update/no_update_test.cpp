// Manifests that must not update the launcher: it goes on to its shortcut and its login window, and nothing is
// downloaded or left beside it.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "support/recording_http_host.h"
#include "support/win/launcher_process.h"
#include "support/win/whole_start.h"
#include "support/win/wine_paths.h"

namespace tarsel {
namespace {

namespace fs = std::filesystem;
using test::ScriptedAnswer;

struct NoUpdateCase {
  const char* name;
  std::string body;
  std::string headers;
};

class NoUpdate : public test::WholeStartTest, public ::testing::WithParamInterface<NoUpdateCase> {};

TEST_P(NoUpdate, LeavesNothingBesideTheLauncherWritesTheShortcutAndShowsTheLoginWindow) {
  test::RecordingHttpHost host({ScriptedAnswer::Ok(GetParam().body, GetParam().headers)});
  UseDownloadHost(host.address());
  const fs::path exe = InstallCopyOf(test::LauncherExe());
  const test::LauncherProcess launcher = test::LauncherProcess::Start(exe);

  const HWND login = launcher.WaitForLoginWindow();
  ASSERT_NE(login, nullptr);
  EXPECT_EQ(host.Requests().size(), 1u);
  EXPECT_FALSE(fs::exists(test::NewCopyOf(exe)));
  EXPECT_FALSE(fs::exists(exe.wstring() + L".ini"));
  EXPECT_TRUE(test::ProcessesShowingALoginWindow({launcher.id()}).empty());
  test::ExpectShortcutTo(shortcut(), exe);

  EXPECT_EQ(test::CloseThroughHotSpot(launcher, login), 0u);
}

// The launcher is 1.0.0.2.
INSTANTIATE_TEST_SUITE_P(Manifests, NoUpdate,
                         ::testing::Values(NoUpdateCase{"Equal", test::Manifest("1.0.0.2")},
                                           NoUpdateCase{"Lower", test::Manifest("1.0.0.1")},
                                           NoUpdateCase{"FewerParts", test::Manifest("1.0.3")},
                                           NoUpdateCase{"MoreParts", test::Manifest("1.0.0.3.1")},
                                           NoUpdateCase{"EmptyBody", ""},
                                           NoUpdateCase{"NoVersionSection", "[release]\r\ncurrentversion=1.0.0.3\r\n"},
                                           NoUpdateCase{"HtmlPage",
                                                        "<!DOCTYPE html>\n<html><head><title>Not here</title></head>\n"
                                                        "<body><p>currentversion=1.0.0.3</p></body></html>\n",
                                                        "Content-Type: text/html; charset=utf-8\r\n"}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

}  // namespace
}  // namespace tarsel
