#include "update/update_check.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <new>
#include <optional>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <utility>

#include "core/text/download_figures.h"
#include "core/text/texts.h"
#include "core/version/version_compare.h"
#include "net/http_client.h"
#include "services/event_loop.h"
#include "services/hosts.h"
#include "services/message_boxes.h"
#include "update/exe_version.h"
#include "update/progress_watch.h"
#include "update/release_verification.h"

namespace tarsel {
namespace {

// An unusable download host setting is a transfer that cannot happen: the player hears of it as of any other.
net::Endpoint DownloadEndpoint() {
  try {
    return DownloadHost();
  } catch (const HostSettingError& e) {
    throw net::NetworkError(e.what());
  }
}

// How a fetch ended: its body, or why there is none.
struct Fetched {
  std::optional<http::BodyBuffer> body;
  bool failed = false;  // the network failed (the player is told), rather than the program ending
};

// The fetch that `transfer` makes, with its progress window: the window is gone when this returns, before any box
// shows.
Fetched Fetch(ProgressWatch*& watching, const std::function<http::BodyBuffer()>& transfer,
              const std::function<ProgressWatch::Look()>& look) {
  ProgressWatch watch(look);
  watching = &watch;
  const struct Unwatch {
    ProgressWatch*& slot;
    ~Unwatch() { slot = nullptr; }
  } unwatch{watching};
  Fetched fetched;
  try {
    fetched.body = transfer();
  } catch (const net::NetworkError&) {
    fetched.failed = true;
  } catch (const net::TransferAbandoned&) {
    // Nothing failed: the program is ending, and the player has already said so.
  }
  return fetched;
}

// A failed transfer is told to the player once its window has gone; one abandoned because the program is ending
// is not.
std::optional<http::BodyBuffer> Told(Fetched fetched) {
  if (fetched.failed) ShowInformation(kNetworkFailure);
  return std::move(fetched.body);
}

// How often the windows are served while the check waits for the manifest's thread.
constexpr std::chrono::milliseconds kServeWindowsEvery{15};

}  // namespace

struct UpdateCheck::State {
  explicit State(const UpdateFetchLimits& fetch_limits) : limits(fetch_limits) {}

  // While a transfer waits on the UI thread, the windows keep being served: they paint, and the login browser's
  // events (the hand-off among them) run in the middle of the check. A quit request seen meanwhile ends the
  // transfer.
  bool ServeWindows() {
    if (watching) watching->Tick();
    return ServeWaitingEvents();
  }

  // The client for the download host; false, with none, when its setting does not read (the player hears of that
  // when the check runs).
  bool MakeClient() {
    if (!client && !unusable_setting) {
      try {
        client.emplace(DownloadEndpoint(), [this] { return on_thread ? !abandon : ServeWindows(); });
      } catch (const net::NetworkError&) {
        unusable_setting = true;
      }
    }
    return client.has_value();
  }

  // The manifest thread's whole life: what it brings or why not is left here for the UI thread.
  void FetchManifest() noexcept {
    std::optional<http::BodyBuffer> fetched;
    std::exception_ptr failed;
    try {
      fetched = client->Get(kReleasePaths.manifest, limits.manifest);
    } catch (...) {
      failed = std::current_exception();
    }
    const std::lock_guard<std::mutex> lock(mutex);
    manifest = std::move(fetched);
    manifest_failure = failed;
    manifest_done = true;
    done_changed.notify_all();
  }

  // The manifest's body, from its thread (the windows are served meanwhile), or fetched here when no thread could
  // be started for it.
  http::BodyBuffer TakeManifest() {
    if (!manifest_thread.joinable()) return client->Get(kReleasePaths.manifest, limits.manifest);
    for (;;) {
      {
        std::unique_lock<std::mutex> lock(mutex);
        if (done_changed.wait_for(lock, kServeWindowsEvery, [this] { return manifest_done; })) break;
      }
      if (!ServeWindows()) {
        EndManifestThread();
        throw net::TransferAbandoned();
      }
    }
    manifest_thread.join();
    on_thread = false;
    if (manifest_failure) std::rethrow_exception(manifest_failure);
    return std::move(*manifest);
  }

  void EndManifestThread() {
    abandon = true;
    manifest_thread.join();
    on_thread = false;
  }

  const UpdateFetchLimits limits;
  std::optional<net::HttpClient> client;
  bool unusable_setting = false;
  ProgressWatch* watching = nullptr;  // the window of the fetch under way, if any
  // While the manifest's thread has the client, its waits serve no window (they are the UI thread's), and
  // `abandon` ends its transfer.
  std::atomic<bool> on_thread{false};
  std::atomic<bool> abandon{false};
  std::thread manifest_thread;
  std::mutex mutex;
  std::condition_variable done_changed;
  bool manifest_done = false;
  std::optional<http::BodyBuffer> manifest;
  std::exception_ptr manifest_failure;
};

UpdateCheck::UpdateCheck(const UpdateFetchLimits& limits) : state_(std::make_unique<State>(limits)) {}

void UpdateCheck::AskAhead() {
  State& s = *state_;
  if (!s.MakeClient() || s.manifest_thread.joinable()) return;
  s.on_thread = true;
  try {
    s.manifest_thread = std::thread([&s] { s.FetchManifest(); });
  } catch (const std::system_error&) {
    s.on_thread = false;  // no thread to spare: the check fetches the manifest itself
  }
}

UpdateCheck::~UpdateCheck() {
  if (state_->manifest_thread.joinable()) state_->EndManifestThread();
}

UpdateCheckOutcome UpdateCheck::Run(const std::function<void()>& close_login_window) {
  State& s = *state_;
  if (!s.MakeClient()) {
    ShowInformation(kNetworkFailure);
    return UpdateCheckOutcome::kEndHandler;
  }
  // Before any window of the launcher shows, a host that is slow to answer shows that the launcher is at work.
  const auto checking = [] { return ProgressWatch::Look{kCheckingForUpdate, {}}; };
  const auto take = [&s] { return s.TakeManifest(); };
  std::optional<http::BodyBuffer> manifest = Told(Fetch(s.watching, take, checking));
  if (!manifest) return UpdateCheckOutcome::kEndHandler;
  const ManifestValues offered = ReadManifest(manifest->str());

  // A build without a release key can accept no update, so it asks the player for none.
  const std::string local = GetExeFileVersion();
  if (!NeedUpdate(local, offered.current_version) || !HoldsReleaseKey()) return UpdateCheckOutcome::kGoOn;
  // A manifest without a signature that any key could accept is refused before the player waits for a download.
  if (!HasWellFormedReleaseSignature(offered.signatures)) {
    ShowInformation(kUpdateNotGenuine);
    return UpdateCheckOutcome::kEndHandler;
  }

  ShowInformation(kUpdateNoticeBefore + offered.current_version + kUpdateNoticeAfter);

  // A long download shows its figures; the window is gone before the download is checked.
  net::TransferProgress progress;
  std::optional<http::BodyBuffer> executable = Told(Fetch(
      s.watching, [&] { return s.client->Get(kReleasePaths.executable, s.limits.executable, &progress); },
      [&progress] {
        return ProgressWatch::Look{DownloadFiguresText(progress.body_bytes, progress.body_length),
                                   DownloadFraction(progress.body_bytes, progress.body_length)};
      }));
  if (!executable) return UpdateCheckOutcome::kEndHandler;
  // Downloaded code is never run unchecked: a trusted release key must have signed this version and these bytes.
  if (!IsGenuineRelease(offered.current_version, *executable, offered.signatures)) {
    ShowInformation(kUpdateNotGenuine);
    return UpdateCheckOutcome::kEndHandler;
  }
  // A signed upload can still be broken: one that cannot start would take the launcher's place for good.
  if (!HandOverToNewCopy(std::move(*executable), offered.current_version, close_login_window)) {
    ShowInformation(kUpdateNotGenuine);
    return UpdateCheckOutcome::kEndHandler;
  }
  RequestQuit();
  return UpdateCheckOutcome::kGoOn;
}

UpdateCheckOutcome RunUpdateCheck(const std::function<void()>& close_login_window, const UpdateFetchLimits& limits) {
  return UpdateCheck(limits).Run(close_login_window);
}

}  // namespace tarsel
