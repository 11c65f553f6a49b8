// The Linux launcher's update check against a recording download host, in the test's own process: the requests
// byte for byte, the boxes the player sees, and that nothing is written or run when no genuine update is taken.
// (An update that is taken replaces the running program, so it is shown with the built program itself, in
// update_process_test.cpp.)
#include <glib.h>
#include <gtk/gtk.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <string>
#include <vector>

#include "core/text/texts.h"
#include "platform_linux/exe_path.h"
#include "services/event_loop.h"
#include "support/linux/dialog_answerer.h"
#include "support/linux/event_pump.h"
#include "support/linux/launcher_process.h"
#include "support/linux/launcher_test.h"
#include "support/linux/release_signing.h"
#include "support/linux/test_desktop.h"
#include "support/recording_http_host.h"
#include "support/temp_dir.h"
#include "update/update_check.h"

namespace tarsel::test {
namespace {

namespace fs = std::filesystem;

// The request the launcher sends, as the download host must see it.
std::string ExpectedRequest(const RecordingHttpHost& host, const std::string& path, const std::string& cookie = "") {
  std::string request = "GET " + path + " HTTP/1.1\r\nHost: " + host.address() +
                        "\r\nAccept: text/html, */*\r\nAccept-Encoding: identity\r\n"
                        "User-Agent: Mozilla/3.0 (compatible; Indy Library)\r\n";
  if (!cookie.empty()) request += "Cookie: " + cookie + "\r\nCookie2: $Version=\"1\"\r\n";
  return request + "\r\n";
}

fs::path DesktopEntry() {
  return fs::path(TestHome()) / ".local/share/applications" / fs::u8path("Tarsel登录器.desktop");
}

class UpdateCheckTest : public LauncherTest {
 protected:
  void SetUp() override {
    LauncherTest::SetUp();
    fs::remove(DesktopEntry());
    folder_before_ = ProgramFolder();
  }
  // The download host answers with `answers`, then the launcher starts; the boxes it showed, answered with OK.
  std::vector<AnsweredDialog> StartWith(std::vector<ScriptedAnswer> answers) {
    download_host_ = std::make_unique<RecordingHttpHost>(std::move(answers));
    setenv("TARSEL_DOWNLOAD_HOST", download_host_->address().c_str(), 1);
    DialogAnswerer answerer("Tarsel登录器", GTK_RESPONSE_OK);
    StartLauncher();
    return answerer.Answered();
  }
  static std::vector<std::string> Texts(const std::vector<AnsweredDialog>& boxes) {
    std::vector<std::string> texts;
    for (const AnsweredDialog& box : boxes) texts.push_back(box.text);
    return texts;
  }
  void ExpectNothingWrittenOrRun() {
    EXPECT_EQ(ProgramFolder(), folder_before_);
    EXPECT_FALSE(QuitRequested());
    EXPECT_TRUE(PumpUntil([&] { return gtk_widget_get_mapped(GTK_WIDGET(login().window())); }))
        << "the login window opens all the same";
  }

  std::vector<std::string> folder_before_;
};

TEST_F(UpdateCheckTest, AskSecondForTheProgramWithTheManifestsCookiesAndRefuseItsForgedSignature) {
  const std::string program = "\x7f" "ELF a newer launcher";
  const auto boxes = StartWith(
      {ScriptedAnswer::Ok(Manifest("1.0.0.3", OtherKeySignature("1.0.0.3", program)),
                          "Set-Cookie: mirror=7; Path=/velmora\r\n"),
       ScriptedAnswer::Ok(program)});
  const auto requests = download_host_->Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].bytes, ExpectedRequest(*download_host_, kLinuxManifestPath));
  EXPECT_EQ(requests[1].bytes, ExpectedRequest(*download_host_, kLinuxProgramPath, "mirror=7"));
  EXPECT_EQ(requests[1].connection, requests[0].connection) << "the connection is kept for the second request";
  EXPECT_EQ(Texts(boxes),
            (std::vector<std::string>{"检测到最新版本1.0.0.3，正在为您更新，请稍候！", "更新文件校验失败!"}));
  EXPECT_FALSE(login().AwaitsFirstFrame()) << "no desktop entry is due";
  EXPECT_FALSE(fs::exists(DesktopEntry())) << "the start-up work ends with the refusal";
  ExpectNothingWrittenOrRun();
}

// Correctly signed uploads that are no program of the version offered: each is run from its temporary name and
// refused there, before it takes the launcher's name; the launcher's file is untouched and nothing is left beside
// it. A program that hangs is given up at the limit, with the processes it started.
struct UnstartableCase {
  const char* name;
  std::string (*program)(const fs::path& scratch);
  size_t pid_files = 0;  // the processes the program names in files "*.pid" in `scratch`
};

class UnstartablePrograms : public UpdateCheckTest, public ::testing::WithParamInterface<UnstartableCase> {};

TEST_P(UnstartablePrograms, AreRefusedBeforeTheyTakeTheLaunchersName) {
  TempDir scratch;
  const std::string program = GetParam().program(scratch.path());
  const std::string own_bytes = ReadFileBytes(ExecutablePath());
  const auto started = std::chrono::steady_clock::now();
  const auto boxes = StartWith({ScriptedAnswer::Ok(Manifest("1.0.0.3", TestKeySignature("1.0.0.3", program))),
                                ScriptedAnswer::Ok(program)});
  const auto took = std::chrono::steady_clock::now() - started;
  EXPECT_EQ(Texts(boxes),
            (std::vector<std::string>{"检测到最新版本1.0.0.3，正在为您更新，请稍候！", "更新文件校验失败!"}));
  EXPECT_EQ(download_host_->Requests().size(), 2u);
  EXPECT_EQ(ReadFileBytes(ExecutablePath()), own_bytes) << "the launcher's own file is untouched";
  EXPECT_FALSE(login().AwaitsFirstFrame()) << "no desktop entry is due";
  EXPECT_FALSE(fs::exists(DesktopEntry())) << "the start-up work ends with the refusal";
  EXPECT_LT(took, std::chrono::seconds(30)) << "a hanging program is given up after its limit";
  ExpectNothingWrittenOrRun();
  // Whatever the program started is gone too: the processes it named are no more, or dead and waiting to be
  // reaped by whoever inherited them.
  size_t pid_files = 0;
  for (const auto& entry : fs::directory_iterator(scratch.path())) {
    if (entry.path().extension() != ".pid") continue;
    ++pid_files;
    std::string pid = ReadFileBytes(entry.path());
    while (!pid.empty() && (pid.back() == '\n' || pid.back() == ' ')) pid.pop_back();
    const fs::path stat = "/proc/" + pid + "/stat";
    // A killed process takes a moment to go.
    EXPECT_TRUE(PumpUntil([&] {
      return !fs::exists(stat) || ReadFileBytes(stat).find(") Z ") != std::string::npos;
    })) << entry.path().filename() << " (pid " << pid << ") still runs";
  }
  EXPECT_EQ(pid_files, GetParam().pid_files);
}

// The first 320 KiB of the next release, as an operator's broken upload would be.
std::string TruncatedRelease(const fs::path&) { return ReadFileBytes(TARSEL_NEXT_PROGRAM).substr(0, 320 * 1024); }
// A whole, working program of the launcher's own version offered as the next one.
std::string ReleaseOfAnotherVersion(const fs::path&) { return ReadFileBytes(TARSEL_LAUNCHER_PROGRAM); }
// A program that never answers and starts another that does not either.
std::string HangingProgram(const fs::path& scratch) {
  const std::string folder = scratch.string();
  return "#!/bin/sh\necho $$ > '" + folder + "/shell.pid'\nsleep 600 &\necho $! > '" + folder +
         "/sleeper.pid'\nwait\n";
}
// One that prints the offered version but fails.
std::string FailingProgram(const fs::path&) { return "#!/bin/sh\necho 1.0.0.3\nexit 1\n"; }
// One that is not a program at all.
std::string NoProgram(const fs::path&) { return "this is no program\n"; }

INSTANTIATE_TEST_SUITE_P(Table, UnstartablePrograms,
                         ::testing::Values(UnstartableCase{"Truncated", &TruncatedRelease},
                                           UnstartableCase{"AnotherVersion", &ReleaseOfAnotherVersion},
                                           UnstartableCase{"Hangs", &HangingProgram, 2},
                                           UnstartableCase{"FailsAfterAnswering", &FailingProgram},
                                           UnstartableCase{"NotAProgram", &NoProgram}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

TEST_F(UpdateCheckTest, AManifestWithoutASignatureIsRefusedBeforeTheDownload) {
  const auto boxes = StartWith({ScriptedAnswer::Ok(Manifest("1.0.0.3")), ScriptedAnswer::Ok("never fetched")});
  EXPECT_EQ(Texts(boxes), std::vector<std::string>{"更新文件校验失败!"});
  EXPECT_EQ(download_host_->Requests().size(), 1u);
  ExpectNothingWrittenOrRun();
}

// A manifest of exactly `size` bytes naming `version`, padded with a comment line.
std::string ManifestOfSize(const std::string& version, size_t size) {
  const std::string manifest = Manifest(version) + ";";
  return manifest + std::string(size - manifest.size() - 2, 'x') + "\r\n";
}

struct NoUpdateCase {
  const char* name;
  std::string manifest;
};

class ManifestsWithoutAnUpdate : public UpdateCheckTest, public ::testing::WithParamInterface<NoUpdateCase> {};

TEST_P(ManifestsWithoutAnUpdate, LeaveTheStartToGoOn) {
  const auto boxes = StartWith({ScriptedAnswer::Ok(GetParam().manifest)});
  EXPECT_TRUE(boxes.empty()) << Texts(boxes)[0];
  EXPECT_EQ(download_host_->Requests().size(), 1u);
  EXPECT_TRUE(PumpUntil([] { return fs::exists(DesktopEntry()); })) << "the start-up work went on to the desktop entry";
  ExpectNothingWrittenOrRun();
}

INSTANTIATE_TEST_SUITE_P(
    Table, ManifestsWithoutAnUpdate,
    ::testing::Values(NoUpdateCase{"Equal", Manifest(TARSEL_FILE_VERSION)}, NoUpdateCase{"Lower", Manifest("1.0.0.1")},
                      // The first differing position decides, and nothing behind it is converted.
                      NoUpdateCase{"LowerAtTheFirstDifferenceWithJunkBehind", Manifest("0.9.x.9")},
                      NoUpdateCase{"FewerParts", Manifest("1.0.3")}, NoUpdateCase{"Empty", ""},
                      NoUpdateCase{"NoSection", "currentversion=9.9.9.9\r\n"},
                      NoUpdateCase{"HtmlPage", "<!DOCTYPE html><html><body>Not here</body></html>"},
                      // The limits as shipped: a manifest may fill its 64 KiB.
                      NoUpdateCase{"AtItsSizeLimit", ManifestOfSize(TARSEL_FILE_VERSION, 64 * 1024)}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST_F(UpdateCheckTest, AVersionPartThatIsNoNumberGivesTheErrorBoxQuotingIt) {
  const auto boxes = StartWith({ScriptedAnswer::Ok(Manifest("1.0.0.x"))});
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "'x' 不是有效的整数值.");
  EXPECT_EQ(boxes[0].type, GTK_MESSAGE_ERROR);
  EXPECT_FALSE(login().AwaitsFirstFrame()) << "no desktop entry is due";
  EXPECT_FALSE(fs::exists(DesktopEntry()));
  ExpectNothingWrittenOrRun();
}

// A game host setting that does not read ends the start-up work at its set-up, with the error box naming it: the
// manifest is not asked for ahead either, so no host hears from the launcher.
TEST_F(UpdateCheckTest, AGameHostSettingThatDoesNotReadAsksNothingOfTheDownloadHost) {
  setenv("TARSEL_GAME_HOST", (site_.address() + "/server_list_pc?from=").c_str(), 1);
  const auto boxes = StartWith({ScriptedAnswer::Ok(Manifest("1.0.0.3"))});
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text.rfind("TARSEL_GAME_HOST: ", 0), 0u) << boxes[0].text;
  EXPECT_EQ(boxes[0].type, GTK_MESSAGE_ERROR);
  EXPECT_TRUE(download_host_->Requests().empty());
  EXPECT_FALSE(fs::exists(DesktopEntry()));
  ExpectNothingWrittenOrRun();
}

struct NetworkFailureCase {
  const char* name;
  std::vector<ScriptedAnswer> answers;
  size_t boxes_before_failure;  // the notice, when the failure comes with the program's download
};

class NetworkFailures : public UpdateCheckTest, public ::testing::WithParamInterface<NetworkFailureCase> {};

TEST_P(NetworkFailures, SayNetworkErrorAndEndTheWork) {
  const auto boxes = StartWith(GetParam().answers);
  ASSERT_EQ(boxes.size(), GetParam().boxes_before_failure + 1);
  EXPECT_EQ(boxes.back().text, "网络出错!");
  EXPECT_EQ(boxes.back().type, GTK_MESSAGE_OTHER);
  EXPECT_FALSE(login().AwaitsFirstFrame()) << "no desktop entry is due";
  EXPECT_FALSE(fs::exists(DesktopEntry()));
  ExpectNothingWrittenOrRun();
}

ScriptedAnswer Status(const std::string& line, const std::string& headers = "") {
  ScriptedAnswer answer = ScriptedAnswer::Raw("HTTP/1.1 " + line + "\r\nContent-Length: 0\r\n" + headers + "\r\n");
  return answer;
}

ScriptedAnswer ClosedEarly() {
  ScriptedAnswer answer = ScriptedAnswer::Raw("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\ncut short");
  answer.close_after = true;
  return answer;
}

INSTANTIATE_TEST_SUITE_P(
    Table, NetworkFailures,
    ::testing::Values(
        NetworkFailureCase{"ManifestNotFound", {Status("404 Not Found")}, 0},
        NetworkFailureCase{"ManifestRedirected", {Status("302 Found", "Location: http://elsewhere/app.ini\r\n")}, 0},
        NetworkFailureCase{"ManifestCutShort", {ClosedEarly()}, 0},
        // The limits as shipped: 1 KiB over the manifest's 64 KiB is no manifest.
        NetworkFailureCase{"ManifestOverItsSizeLimit", {ScriptedAnswer::Ok(ManifestOfSize("1.0.0.3", 65 * 1024))}, 0},
        NetworkFailureCase{"ProgramFailsOnTheHost",
                           {ScriptedAnswer::Ok(Manifest("1.0.0.3", std::string(86, 'A') + "==")),
                            Status("500 Internal Server Error")},
                           1},
        NetworkFailureCase{"ProgramCutShort",
                           {ScriptedAnswer::Ok(Manifest("1.0.0.3", std::string(86, 'A') + "==")), ClosedEarly()},
                           1}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST_F(UpdateCheckTest, AHostThatRefusesTheConnectionSaysNetworkError) {
  setenv("TARSEL_DOWNLOAD_HOST", "127.0.0.1:9", 1);  // the discard port: nothing listens on it here
  DialogAnswerer answerer("Tarsel登录器", GTK_RESPONSE_OK);
  StartLauncher();
  EXPECT_EQ(Texts(answerer.Answered()), std::vector<std::string>{"网络出错!"});
  ExpectNothingWrittenOrRun();
}

// A quit request while the manifest is held back (a game window opened by the hand-off, closed with OK) ends the
// transfer at once: no box, nothing written, and the loop has nothing to show.
TEST_F(UpdateCheckTest, AQuitDuringTheTransferEndsItWithoutABox) {
  download_host_ = std::make_unique<RecordingHttpHost>(std::vector<ScriptedAnswer>{ScriptedAnswer::Silent()});
  setenv("TARSEL_DOWNLOAD_HOST", download_host_->address().c_str(), 1);
  DialogAnswerer answerer("Tarsel登录器", GTK_RESPONSE_OK);
  const RecordingHttpHost& host = *download_host_;
  const guint quitter = g_timeout_add(
      20,
      [](gpointer data) -> gboolean {
        if (static_cast<const RecordingHttpHost*>(data)->Requests().empty()) return G_SOURCE_CONTINUE;
        RequestQuit();
        return G_SOURCE_REMOVE;
      },
      const_cast<RecordingHttpHost*>(&host));
  const auto started = std::chrono::steady_clock::now();
  StartLauncher();
  const auto took = std::chrono::steady_clock::now() - started;
  g_source_remove_by_user_data(const_cast<RecordingHttpHost*>(&host));
  (void)quitter;
  EXPECT_LT(took, std::chrono::seconds(10)) << "far sooner than the host's 60 s of silence";
  EXPECT_TRUE(answerer.Answered().empty());
  EXPECT_TRUE(QuitRequested());
  EXPECT_FALSE(login().AwaitsFirstFrame()) << "no desktop entry is due";
  EXPECT_FALSE(fs::exists(DesktopEntry()));
  EXPECT_EQ(ProgramFolder(), folder_before_);
}

// Asked ahead (as the login window does before it makes its browser), the check has the manifest asked for before it
// runs, without the UI thread serving an event; running it then reads that answer and asks for nothing more.
TEST_F(UpdateCheckTest, AManifestAskedForAheadIsReadWhenTheCheckRuns) {
  RecordingHttpHost host({ScriptedAnswer::Ok(Manifest(TARSEL_FILE_VERSION))});
  setenv("TARSEL_DOWNLOAD_HOST", host.address().c_str(), 1);
  UpdateCheck check;
  check.AskAhead();
  ASSERT_TRUE(host.WaitForRequests(1, std::chrono::seconds{20})) << "no request before the check ran";
  DialogAnswerer answerer("Tarsel登录器", GTK_RESPONSE_OK);
  EXPECT_EQ(check.Run([] {}), UpdateCheckOutcome::kGoOn);
  EXPECT_TRUE(answerer.Answered().empty());
  ASSERT_EQ(host.Requests().size(), 1u);
  EXPECT_EQ(host.Requests()[0].bytes, ExpectedRequest(host, kLinuxManifestPath));
  EXPECT_EQ(ProgramFolder(), folder_before_);
}

// A check that never runs (its window failed to open) ends the transfer it asked ahead when it goes, however long
// the host stays silent: here only that could end it before the test's own time runs out.
TEST_F(UpdateCheckTest, ACheckThatNeverRunsEndsTheTransferItAskedAheadWhenItGoes) {
  RecordingHttpHost silent({ScriptedAnswer::Silent()});
  setenv("TARSEL_DOWNLOAD_HOST", silent.address().c_str(), 1);
  UpdateFetchLimits limits;
  limits.manifest.transfer_timeout = std::chrono::minutes{30};
  limits.manifest.idle_timeout = std::chrono::minutes{30};
  auto check = std::make_unique<UpdateCheck>(limits);
  check->AskAhead();
  ASSERT_TRUE(silent.WaitForRequests(1, std::chrono::seconds{20}));
  std::future<void> gone = std::async(std::launch::async, [&check] { check.reset(); });
  ASSERT_EQ(gone.wait_for(std::chrono::seconds{60}), std::future_status::ready) << "the transfer went on";
  EXPECT_TRUE(silent.WaitForClosedConnections(1, std::chrono::seconds{20}));
  EXPECT_EQ(ProgramFolder(), folder_before_);
}

}  // namespace
}  // namespace tarsel::test
