#include "ui/browser_folders_linux.h"

#include <glib.h>

#include <cstdlib>
#include <filesystem>

#include "core/text/texts.h"
#include "platform_linux/glib_owners.h"
#include "platform_linux/usable_folder.h"

namespace tarsel::ui {
namespace {

constexpr char kFolderName[] = "tarsel";

// The base folder as GLib will read it: the variable when it holds an absolute path, else under the home folder.
std::string BaseFolder(const char* variable, const char* under_home) {
  const char* set = std::getenv(variable);
  if (set && set[0] == '/') return set;
  const char* home = std::getenv("HOME");
  return std::string(home ? home : "") + under_home;
}

// A folder of this run's own, for the XDG folders that could not be used, removed at the end.
class RunFolder {
 public:
  const std::string& path() {
    if (path_.empty()) {
      const GStringOwner made(g_dir_make_tmp("tarsel-XXXXXX", nullptr));
      if (made) path_ = made.get();
    }
    return path_;
  }
  ~RunFolder() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }

 private:
  std::string path_;
};

BrowserFolders Check() {
  static RunFolder run_folder;
  BrowserFolders result;
  const struct {
    const char* variable;
    const char* under_home;
  } bases[] = {{"XDG_DATA_HOME", "/.local/share"}, {"XDG_CACHE_HOME", "/.cache"}};
  for (const auto& base : bases) {
    const std::string folder = BaseFolder(base.variable, base.under_home) + "/" + kFolderName;
    const auto why = WhyFolderUnusable(folder);
    if (!why) continue;
    result.lasting = false;
    if (!result.problem) result.problem = std::string(kCannotUseFolder) + " " + folder + ": " + *why + "。" + kLoginNotKept;
    // The engine binds the base folders into its sandbox: when the base itself is not a usable folder, this run
    // uses a folder of its own in its place.
    if (WhyFolderUnusable(BaseFolder(base.variable, base.under_home)) && !run_folder.path().empty())
      g_setenv(base.variable, (run_folder.path() + "/" + base.variable).c_str(), TRUE);
  }
  return result;
}

}  // namespace

const BrowserFolders& PrepareBrowserFolders() {
  static const BrowserFolders folders = Check();
  return folders;
}

}  // namespace tarsel::ui
