// The UI thread stays served while the client waits: a real window receives messages posted from
// another thread, dispatched by the pump the client calls, while a connection attempt goes unanswered,
// while the host dribbles a body and while urgent data makes the socket look ready. A quit request
// that the pump finds ends the transfer.
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <optional>
#include <set>
#include <thread>

#include "net/http_client.h"
#include "platform_win/unique_handle.h"
#include "support/process_cpu_time.h"
#include "support/recording_http_host.h"
#include "support/body_printing.h"

namespace tarsel {
namespace {

using namespace std::chrono_literals;

constexpr UINT kPing = WM_APP + 1;
constexpr UINT kQuitNow = WM_APP + 2;  // the window asks the program to end, as a close would
constexpr wchar_t kClassName[] = L"TarselHttpPumpTestWindow";

// What the window saw; the window procedure reaches it through GWLP_USERDATA.
struct WindowLog {
  int pings = 0;
  std::set<int> host_progress;  // pieces the host had sent when each ping was handled
  const test::RecordingHttpHost* host = nullptr;
};

LRESULT CALLBACK TestWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == kPing) {
    auto* log = reinterpret_cast<WindowLog*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (log != nullptr) {
      ++log->pings;
      if (log->host != nullptr) log->host_progress.insert(log->host->PiecesSent());
    }
    return 0;
  }
  if (message == kQuitNow) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

// The launcher's pump: hand every waiting message to its window; false once the quit request is found.
bool PumpWaitingMessages() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) return false;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return true;
}

class HttpMessagePump : public ::testing::Test {
 protected:
  void SetUp() override {
    WNDCLASSEXW window_class{};
    window_class.cbSize = sizeof window_class;
    window_class.lpfnWndProc = TestWindowProc;
    window_class.hInstance = GetModuleHandleW(nullptr);
    window_class.lpszClassName = kClassName;
    ASSERT_NE(RegisterClassExW(&window_class), 0);
    window_ = UniqueWindow(CreateWindowExW(0, kClassName, L"pump test", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr,
                                           nullptr, GetModuleHandleW(nullptr), nullptr));
    ASSERT_TRUE(window_);
    SetWindowLongPtrW(window_.get(), GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&log_));
  }

  void TearDown() override {
    StopPosting();
    window_.reset();
    UnregisterClassW(kClassName, GetModuleHandleW(nullptr));
  }

  // Another thread posts a ping every 10 ms, as the browser's events arrive while the UI thread is busy;
  // with `quit_after`, it then asks the window to end the program.
  void StartPosting(std::optional<std::chrono::milliseconds> quit_after = std::nullopt) {
    poster_ = std::thread([this, quit_after, target = window_.get()] {
      const auto start = std::chrono::steady_clock::now();
      bool quit_posted = false;
      while (!stop_posting_) {
        PostMessageW(target, kPing, 0, 0);
        if (quit_after && !quit_posted && std::chrono::steady_clock::now() - start >= *quit_after) {
          PostMessageW(target, kQuitNow, 0, 0);
          quit_posted = true;
        }
        std::this_thread::sleep_for(10ms);
      }
    });
  }

  void StopPosting() {
    stop_posting_ = true;
    if (poster_.joinable()) poster_.join();
  }

  WindowLog log_;
  UniqueWindow window_;
  std::atomic<bool> stop_posting_{false};
  std::thread poster_;
};

TEST_F(HttpMessagePump, DispatchesWhileTheHostDribblesTheBody) {
  std::string body;
  for (int i = 0; i < 12; ++i) body += "piece " + std::to_string(i) + ";";
  auto answer = test::ScriptedAnswer::Ok(body);
  answer.piece_bytes = 10;
  answer.piece_delay = 40ms;
  test::RecordingHttpHost host({answer});
  log_.host = &host;
  net::HttpClient client(net::ParseEndpoint(host.address()), PumpWaitingMessages);
  StartPosting();
  EXPECT_EQ(client.Get("/velmora/kfd_brevik/brevik.exe"), body);
  StopPosting();
  EXPECT_GE(log_.pings, 10);
  // Pings were handled at many stages of the transfer: the UI was served throughout, not only at its ends.
  EXPECT_GE(log_.host_progress.size(), 6u);
}

TEST_F(HttpMessagePump, DispatchesWhileAConnectionAttemptGoesUnanswered) {
  test::StalledListener stalled;
  net::HttpLimits limits;
  limits.connect_timeout = 800ms;
  net::HttpClient client(net::ParseEndpoint(stalled.address()), PumpWaitingMessages, limits);
  StartPosting();
  EXPECT_THROW(client.Get("/velmora/kfd_brevik/app.ini"), net::NetworkError);
  StopPosting();
  EXPECT_GE(log_.pings, 10);
}

TEST_F(HttpMessagePump, DispatchesWhileTheHostIsSilent) {
  test::RecordingHttpHost host({test::ScriptedAnswer::Silent()});
  net::HttpLimits limits;
  limits.idle_timeout = 600ms;
  net::HttpClient client(net::ParseEndpoint(host.address()), PumpWaitingMessages, limits);
  StartPosting();
  EXPECT_THROW(client.Get("/velmora/kfd_brevik/app.ini"), net::NetworkError);
  StopPosting();
  EXPECT_GE(log_.pings, 10);
}

TEST_F(HttpMessagePump, DispatchesWithoutSpinningWhileUrgentDataWaits) {
  std::string body(40000, '\0');
  for (size_t i = 0; i < body.size(); ++i) body[i] = static_cast<char>('a' + i % 26);
  auto answer = test::ScriptedAnswer::Ok(body);
  const size_t head = answer.bytes.size() - body.size();
  // Urgent bytes before the body and in its middle, each followed by a pause with nothing else to read.
  answer.urgent_at = {head, head + body.size() / 2};
  answer.piece_delay = 500ms;
  test::RecordingHttpHost host({answer});
  log_.host = &host;
  net::HttpClient client(net::ParseEndpoint(host.address()), PumpWaitingMessages);
  StartPosting();
  const auto cpu_before = test::ProcessCpuTime();
  const auto start = std::chrono::steady_clock::now();
  std::optional<http::BodyBuffer> received;
  try {
    received = client.Get("/velmora/kfd_brevik/brevik.exe");
  } catch (const net::NetworkError& e) {
    ADD_FAILURE() << "a transfer with urgent data may fail, but only by its limits: " << e.what();
  }
  const auto wall = std::chrono::steady_clock::now() - start;
  const auto cpu = test::ProcessCpuTime() - cpu_before;
  StopPosting();
  ASSERT_GE(wall, 1s);  // the host's pauses
  if (received) {
    EXPECT_TRUE(*received == body) << "body of " << received->size() << " bytes differs";
  }
  EXPECT_LT(cpu, wall / 2) << "cpu " << cpu.count() << " us over " << (wall / 1us) << " us";
  EXPECT_GE(log_.pings, 50);  // of some 100 posted over the transfer
  // Pings were handled during each of the host's pauses, not only when data came.
  EXPECT_GE(log_.host_progress.size(), 3u);
}

// Which part of the transfer the host holds back when the program is asked to end.
enum class HeldBack { kConnection, kHead, kRestOfBody };

class HttpQuitDuringTransfer : public HttpMessagePump, public ::testing::WithParamInterface<HeldBack> {};

TEST_P(HttpQuitDuringTransfer, EndsTheTransferAsAbandoned) {
  std::optional<test::StalledListener> stalled;
  std::optional<test::RecordingHttpHost> host;
  std::string address;
  if (GetParam() == HeldBack::kConnection) {
    address = stalled.emplace().address();
  } else {
    auto answer = GetParam() == HeldBack::kHead
                      ? test::ScriptedAnswer::Silent()
                      : test::ScriptedAnswer::Raw("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nonly the first part");
    address = host.emplace(std::vector{answer}).address();
  }
  net::HttpClient client(net::ParseEndpoint(address), PumpWaitingMessages);
  StartPosting(300ms);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_THROW(client.Get("/velmora/kfd_brevik/brevik.exe"), net::TransferAbandoned);
  // Within a few pump slices of the request, far from any of the client's limits (60 s and more).
  EXPECT_LT(std::chrono::steady_clock::now() - start, 3s);
  StopPosting();
  EXPECT_GE(log_.pings, 10);
}

INSTANTIATE_TEST_SUITE_P(Phases, HttpQuitDuringTransfer,
                         ::testing::Values(HeldBack::kConnection, HeldBack::kHead, HeldBack::kRestOfBody),
                         [](const auto& param_info) {
                           switch (param_info.param) {
                             case HeldBack::kConnection:
                               return std::string("WhileConnecting");
                             case HeldBack::kHead:
                               return std::string("WhileWaitingForTheHead");
                             case HeldBack::kRestOfBody:
                               return std::string("InTheMiddleOfTheBody");
                           }
                           return std::string();
                         });

}  // namespace
}  // namespace tarsel
