#include "ui/web_context_linux.h"

#include "platform_linux/gobject_ptr.h"
#include "services/message_boxes.h"
#include "ui/browser_folders_linux.h"

namespace tarsel::ui {
namespace {

constexpr char kFolderName[] = "tarsel";

struct SharedBrowserState {
  GObjectPtr<WebKitWebsiteDataManager> data;
  GObjectPtr<WebKitWebContext> context;
};

// The store on disk, under the folders PrepareBrowserFolders has made.
GObjectPtr<WebKitWebsiteDataManager> MakeLastingStore() {
  const std::string data_folder = WebsiteDataFolder();
  auto data = GObjectPtr<WebKitWebsiteDataManager>::Adopt(webkit_website_data_manager_new(
      "base-data-directory", data_folder.c_str(), "base-cache-directory", WebsiteCacheFolder().c_str(), nullptr));
  // Cookies are kept only in memory unless they are given a file.
  const std::string cookies = data_folder + "/cookies.sqlite";
  webkit_cookie_manager_set_persistent_storage(webkit_website_data_manager_get_cookie_manager(data.get()),
                                               cookies.c_str(), WEBKIT_COOKIE_PERSISTENT_STORAGE_SQLITE);
  return data;
}

SharedBrowserState MakeSharedBrowserState() {
  SharedBrowserState state;
  // Where the folders cannot hold the store, the player is told once, and the store lasts this run only (the login
  // is not remembered).
  const BrowserFolders& folders = PrepareBrowserFolders();
  if (folders.problem) ShowErrorBox(*folders.problem);
  state.data = folders.lasting
                   ? MakeLastingStore()
                   : GObjectPtr<WebKitWebsiteDataManager>::Adopt(webkit_website_data_manager_new_ephemeral());
  state.context =
      GObjectPtr<WebKitWebContext>::Adopt(webkit_web_context_new_with_website_data_manager(state.data.get()));
  // The game site is content from outside: its pages run in the engine's sandbox, as in the desktop browsers
  // built on the same engine. It must be turned on before the first web process starts.
  webkit_web_context_set_sandbox_enabled(state.context.get(), TRUE);
  return state;
}

SharedBrowserState& State() {
  // One UI thread, no lock. Kept until the process ends: web views may still reach it while they go.
  static SharedBrowserState state = MakeSharedBrowserState();
  return state;
}

std::string UserFolder(const char* base) { return std::string(base) + "/" + kFolderName; }

}  // namespace

WebKitWebContext* SharedWebContext() { return State().context.get(); }

WebKitWebsiteDataManager* SharedWebsiteData() { return State().data.get(); }

std::string WebsiteDataFolder() { return UserFolder(g_get_user_data_dir()); }

std::string WebsiteCacheFolder() { return UserFolder(g_get_user_cache_dir()); }

}  // namespace tarsel::ui
