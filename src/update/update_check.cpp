#include "update/update_check.h"

#include <new>
#include <optional>
#include <stdexcept>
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

// The fetch of `path` with its progress window: the window is gone when this returns, before any box shows.
Fetched Fetch(net::HttpClient& client, ProgressWatch*& watching, const char* path, const net::HttpLimits& limits,
              const std::function<ProgressWatch::Look()>& look, net::TransferProgress* progress = nullptr) {
  ProgressWatch watch(look);
  watching = &watch;
  const struct Unwatch {
    ProgressWatch*& slot;
    ~Unwatch() { slot = nullptr; }
  } unwatch{watching};
  Fetched fetched;
  try {
    fetched.body = client.Get(path, limits, progress);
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

}  // namespace

UpdateCheckOutcome RunUpdateCheck(const std::function<void()>& close_login_window, const UpdateFetchLimits& limits) {
  std::optional<net::HttpClient> client;
  ProgressWatch* watching = nullptr;  // the window of the fetch under way, if any
  try {
    // While a transfer waits, the windows keep being served: they paint, and the login browser's events (the
    // hand-off among them) run in the middle of the check. A quit request seen meanwhile ends the transfer.
    client.emplace(DownloadEndpoint(), [&watching] {
      if (watching) watching->Tick();
      return ServeWaitingEvents();
    });
  } catch (const net::NetworkError&) {
    ShowInformation(kNetworkFailure);
    return UpdateCheckOutcome::kEndHandler;
  }
  // Before any window of the launcher shows, a host that is slow to answer shows that the launcher is at work.
  std::optional<http::BodyBuffer> manifest = Told(Fetch(*client, watching, kReleasePaths.manifest, limits.manifest,
                                                        [] { return ProgressWatch::Look{kCheckingForUpdate, {}}; }));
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
  std::optional<http::BodyBuffer> executable =
      Told(Fetch(*client, watching, kReleasePaths.executable, limits.executable,
                 [&progress] {
                   return ProgressWatch::Look{DownloadFiguresText(progress.body_bytes, progress.body_length),
                                              DownloadFraction(progress.body_bytes, progress.body_length)};
                 },
                 &progress));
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

}  // namespace tarsel
