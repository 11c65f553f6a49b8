#include "update/update_check.h"

#include <new>
#include <optional>
#include <stdexcept>
#include <utility>

#include "core/text/texts.h"
#include "core/version/version_compare.h"
#include "net/http_client.h"
#include "services/event_loop.h"
#include "services/hosts.h"
#include "services/message_boxes.h"
#include "update/download_watch.h"
#include "update/exe_version.h"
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

// A failed transfer is told to the player; one abandoned because the program is ending is not.
std::optional<http::BodyBuffer> Fetch(net::HttpClient& client, const char* path, const net::HttpLimits& limits,
                                 net::TransferProgress* progress = nullptr) {
  try {
    return client.Get(path, limits, progress);
  } catch (const net::NetworkError&) {
    ShowInformation(kNetworkFailure);
  } catch (const net::TransferAbandoned&) {
    // Nothing failed: the program is ending, and the player has already said so.
  }
  return std::nullopt;
}

}  // namespace

UpdateCheckOutcome RunUpdateCheck(const std::function<void()>& close_login_window, const UpdateFetchLimits& limits) {
  std::optional<net::HttpClient> client;
  DownloadWatch* watching = nullptr;  // the new program's download, while it runs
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
  std::optional<http::BodyBuffer> manifest = Fetch(*client, kReleasePaths.manifest, limits.manifest);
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

  std::optional<http::BodyBuffer> executable;
  {
    // A long download shows its progress; the window is gone before the download is checked.
    DownloadWatch watch;
    watching = &watch;
    executable = Fetch(*client, kReleasePaths.executable, limits.executable, watch.progress());
    watching = nullptr;
  }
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
