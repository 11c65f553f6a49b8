// Emptying the user's Internet cache: every entry of the default filter (normal, sticky and offline entries,
// cookies and visited-page history), each deleted by its source address as soon as it is found.
#pragma once

#include <windows.h>

#include <wininet.h>

namespace tarsel::ui {

// The four WinINet calls the clearing makes: the system's, or a scripted table in tests. A failing call
// leaves its reason in GetLastError, as WinINet does.
class UrlCache {
 public:
  virtual ~UrlCache() = default;
  // FindFirstUrlCacheEntryExW with URLCACHE_FIND_DEFAULT_FILTER, no pattern, no group.
  virtual HANDLE FindFirst(INTERNET_CACHE_ENTRY_INFOW* entry, DWORD* size) = 0;
  virtual bool FindNext(HANDLE find, INTERNET_CACHE_ENTRY_INFOW* entry, DWORD* size) = 0;
  virtual bool Delete(const wchar_t* source_url) = 0;
  virtual void FindClose(HANDLE find) = 0;
};

UrlCache& SystemUrlCache();

// Enumerates and deletes until the enumeration reports no more items (or fails otherwise, which ends it too
// rather than asking forever). Each record is fetched into a buffer of the size a first call for the same
// entry reports. A deletion that fails is ignored, so entries in use stay.
void ClearUrlCache(UrlCache& cache);

}  // namespace tarsel::ui
