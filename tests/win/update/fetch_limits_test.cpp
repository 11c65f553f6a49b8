// Each fetch of the update check has limits that fit what it fetches: a host that trickles or floods fails the
// transfer in time with "网络出错!", memory stays bounded and nothing is written. The check runs here in the
// test's own process, with the named limits shortened.
#include <windows.h>

#include <psapi.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "platform_win/exe_path.h"
#include "support/recording_http_host.h"
#include "support/win/dialog_answerer.h"
#include "support/win/release_signing.h"
#include "support/win/whole_start.h"
#include "update/update_check.h"

namespace tarsel {
namespace {

namespace fs = std::filesystem;
using test::ScriptedAnswer;
using Clock = std::chrono::steady_clock;

size_t PeakWorkingSet() {
  PROCESS_MEMORY_COUNTERS counters{};
  counters.cb = sizeof counters;
  GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
  return counters.PeakWorkingSetSize;
}

// The manifest of a newer version with a signature that is well formed, so that the executable is fetched.
std::string NewerManifest() { return test::Manifest("1.0.0.3", std::string(86, 'A') + "=="); }

class FetchLimits : public ::testing::Test {
 protected:
  void SetUp() override {
    // This test program has no version record: it is version 0.0.0.0, so any newer manifest is an update.
    limits_.manifest.transfer_timeout = std::chrono::milliseconds{1500};
    limits_.manifest.max_body_bytes = 1024;
    limits_.executable.max_body_bytes = 1024 * 1024;
    limits_.executable.low_speed_bytes = 2000;
    limits_.executable.low_speed_period = std::chrono::milliseconds{1000};
  }
  // Runs the check against `host`; the boxes it showed, each answered with OK.
  std::vector<test::AnsweredDialog> Check(const test::RecordingHttpHost& host) {
    SetEnvironmentVariableW(L"TARSEL_DOWNLOAD_HOST", std::wstring(host.address().begin(), host.address().end()).c_str());
    test::DialogAnswerer answerer(L"Tarsel登录器", IDOK);
    const auto started = Clock::now();
    outcome_ = RunUpdateCheck([] {}, limits_);
    took_ = Clock::now() - started;
    SetEnvironmentVariableW(L"TARSEL_DOWNLOAD_HOST", nullptr);
    return answerer.Answered();
  }
  static void ExpectNothingWritten() {
    EXPECT_FALSE(fs::exists(ExecutablePath() + L".ini"));
    EXPECT_FALSE(fs::exists(ExecutablePath() + L"_update.exe"));
  }
  static std::vector<std::wstring> Messages(const std::vector<test::AnsweredDialog>& boxes) {
    std::vector<std::wstring> messages;
    for (const auto& box : boxes) messages.push_back(test::MessageOf(box));
    return messages;
  }

  UpdateFetchLimits limits_;
  UpdateCheckOutcome outcome_ = UpdateCheckOutcome::kGoOn;
  Clock::duration took_{};
};

TEST_F(FetchLimits, AManifestThatTricklesFailsWithinItsTimeLimit) {
  ScriptedAnswer trickle = ScriptedAnswer::Ok(test::Manifest("1.0.0.3"));
  trickle.piece_bytes = 1;
  trickle.piece_delay = std::chrono::milliseconds{200};  // never silent long enough to trip the idle limit
  test::RecordingHttpHost host({trickle});
  const auto boxes = Check(host);
  EXPECT_EQ(outcome_, UpdateCheckOutcome::kEndHandler);
  EXPECT_EQ(Messages(boxes), std::vector<std::wstring>{L"网络出错!"});
  EXPECT_LT(took_, std::chrono::seconds{6});  // the limit, and the box's own 2 s under Wine
  ExpectNothingWritten();
}

TEST_F(FetchLimits, AManifestLargerThanItsCapFailsBeforeItIsHeld) {
  // A close-delimited body of 256 MiB: nothing tells its size, so only the cap can stop it.
  ScriptedAnswer flood = ScriptedAnswer::Raw("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" +
                                             std::string(256u * 1024 * 1024, 'x'));
  flood.piece_bytes = 1024 * 1024;
  flood.close_after = true;
  test::RecordingHttpHost host({std::move(flood)});
  const size_t before = PeakWorkingSet();  // the host's own copy of the body is in it already
  const auto boxes = Check(host);
  EXPECT_EQ(Messages(boxes), std::vector<std::wstring>{L"网络出错!"});
  EXPECT_LT(PeakWorkingSet() - before, size_t{64} * 1024 * 1024);
  ExpectNothingWritten();
}

TEST_F(FetchLimits, AnExecutableLargerThanItsCapFailsAfterTheNotice) {
  // Its Content-Length says 1 GiB: refused from the head alone, before any room is taken for it.
  test::RecordingHttpHost host({ScriptedAnswer::Ok(NewerManifest()),
                                ScriptedAnswer::Raw("HTTP/1.1 200 OK\r\nContent-Length: 1073741824\r\n\r\nMZ")});
  const size_t before = PeakWorkingSet();
  const auto boxes = Check(host);
  EXPECT_EQ(outcome_, UpdateCheckOutcome::kEndHandler);
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(test::MessageOf(boxes[0]), L"检测到最新版本1.0.0.3，正在为您更新，请稍候！");
  EXPECT_EQ(test::MessageOf(boxes[1]), L"网络出错!");
  EXPECT_LT(PeakWorkingSet() - before, size_t{64} * 1024 * 1024);
  ExpectNothingWritten();
}

TEST_F(FetchLimits, AnExecutableThatComesTooSlowlyFailsAtTheLowSpeedLimit) {
  ScriptedAnswer slow = ScriptedAnswer::Ok(std::string(64 * 1024, 'x'));
  slow.piece_bytes = 100;
  slow.piece_delay = std::chrono::milliseconds{100};  // 1000 bytes a second, half the limit
  test::RecordingHttpHost host({ScriptedAnswer::Ok(NewerManifest()), slow});
  const auto boxes = Check(host);
  EXPECT_EQ(outcome_, UpdateCheckOutcome::kEndHandler);
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(test::MessageOf(boxes[1]), L"网络出错!");
  // Far less than the 65 s the whole file would take at that pace.
  EXPECT_LT(took_, std::chrono::seconds{15});
  ExpectNothingWritten();
}

// A manifest of exactly `size` bytes naming `version`, padded with a comment line.
std::string ManifestOfSize(const std::string& version, size_t size) {
  const std::string manifest = test::Manifest(version) + ";";
  return manifest + std::string(size - manifest.size() - 2, 'x') + "\r\n";
}

// The limits as shipped, not shortened: a manifest may fill its 64 KiB, and one over it is a network failure.
TEST_F(FetchLimits, TheShippedManifestLimitTakes64KiBAndNoMore) {
  limits_ = UpdateFetchLimits{};
  {
    test::RecordingHttpHost host({ScriptedAnswer::Ok(ManifestOfSize("0.0.0.0", 64 * 1024))});
    EXPECT_TRUE(Check(host).empty());
    EXPECT_EQ(outcome_, UpdateCheckOutcome::kGoOn);
  }
  {
    test::RecordingHttpHost host({ScriptedAnswer::Ok(ManifestOfSize("1.0.0.3", 65 * 1024))});
    EXPECT_EQ(Messages(Check(host)), std::vector<std::wstring>{L"网络出错!"});
    EXPECT_EQ(outcome_, UpdateCheckOutcome::kEndHandler);
  }
  ExpectNothingWritten();
}

}  // namespace
}  // namespace tarsel
