#include "shell/desktop_shortcut_win.h"

#include <windows.h>

#include <objidl.h>
#include <shlobj.h>

#include <memory>

#include "core/shell/desktop_shortcut_paths.h"
#include "platform_win/com_ptr.h"
#include "platform_win/win32_error.h"

namespace tarsel {
namespace {

struct ItemListFree {
  void operator()(ITEMIDLIST* items) const { CoTaskMemFree(items); }
};
using UniqueItemList = std::unique_ptr<ITEMIDLIST, ItemListFree>;

// MAX_PATH and one: the shell writes at most MAX_PATH characters, so the text always ends in a NUL.
constexpr size_t kDesktopPathCapacity = 261;

UniqueItemList DesktopFolderItems() {
  LPITEMIDLIST items = nullptr;
  SHGetSpecialFolderLocation(nullptr, CSIDL_DESKTOPDIRECTORY, &items);  // on failure `items` stays null
  return UniqueItemList(items);
}

std::wstring PathOf(const UniqueItemList& items) {
  wchar_t path[kDesktopPathCapacity] = {};
  if (items) SHGetPathFromIDListW(items.get(), path);
  return path;  // up to the first NUL
}

}  // namespace

void WriteDesktopShortcut(const std::wstring& target_path, const std::wstring& title) {
  ComPtr<IUnknown> object;
  ThrowIfFailed(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER, IID_IUnknown,
                                 object.put_void()),
                "CoCreateInstance(CLSID_ShellLink)");
  ComPtr<IShellLinkW> link;
  ThrowIfFailed(object.As(link), "QueryInterface(IShellLinkW)");
  ComPtr<IPersistFile> file;
  ThrowIfFailed(object.As(file), "QueryInterface(IPersistFile)");

  // From here on no result is examined: a failed step costs the player the shortcut, never the start.
  link->SetPath(target_path.c_str());
  link->SetWorkingDirectory(FolderPart(target_path).c_str());
  const UniqueItemList desktop_items = DesktopFolderItems();
  link->SetDescription(title.c_str());
  link->SetIconLocation(target_path.c_str(), 0);
  const auto shortcut_file = DesktopShortcutFile(PathOf(desktop_items), title);
  if (!shortcut_file) return;
  file->Save(shortcut_file->c_str(), FALSE);
}

}  // namespace tarsel
