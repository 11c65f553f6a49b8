// The UI thread stays served while the client waits: a real window receives messages posted from
// another thread, dispatched by the pump the client calls, while a connection attempt goes unanswered
// and while the host dribbles a body.
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <set>
#include <thread>

#include "net/http_client.h"
#include "platform_win/unique_handle.h"
#include "support/recording_http_host.h"

namespace tarsel {
namespace {

using namespace std::chrono_literals;

constexpr UINT kPing = WM_APP + 1;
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
  return DefWindowProcW(window, message, wparam, lparam);
}

// The launcher's pump: hand every waiting message to its window.
void PumpWaitingMessages() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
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

  // Another thread posts a ping every 10 ms, as the browser's events arrive while the UI thread is busy.
  void StartPosting() {
    poster_ = std::thread([this, target = window_.get()] {
      while (!stop_posting_) {
        PostMessageW(target, kPing, 0, 0);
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

}  // namespace
}  // namespace tarsel
