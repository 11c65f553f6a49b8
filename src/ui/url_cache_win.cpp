#include "ui/url_cache_win.h"

#include <vector>

namespace tarsel::ui {
namespace {

class SystemCache final : public UrlCache {
 public:
  HANDLE FindFirst(INTERNET_CACHE_ENTRY_INFOW* entry, DWORD* size) override {
    return FindFirstUrlCacheEntryExW(nullptr, 0, URLCACHE_FIND_DEFAULT_FILTER, 0, entry, size, nullptr, nullptr,
                                     nullptr);
  }
  bool FindNext(HANDLE find, INTERNET_CACHE_ENTRY_INFOW* entry, DWORD* size) override {
    return FindNextUrlCacheEntryExW(find, entry, size, nullptr, nullptr, nullptr) != FALSE;
  }
  bool Delete(const wchar_t* source_url) override { return DeleteUrlCacheEntryW(source_url) != FALSE; }
  void FindClose(HANDLE find) override { FindCloseUrlCache(find); }
};

// One entry's record, fetched by asking for its size first.
class EntryBuffer {
 public:
  INTERNET_CACHE_ENTRY_INFOW* entry() {
    return bytes_.empty() ? nullptr : reinterpret_cast<INTERNET_CACHE_ENTRY_INFOW*>(bytes_.data());
  }
  // `call(entry, size)` is one WinINet find call; true when the record is in the buffer.
  template <typename Call>
  bool Fetch(Call call) {
    DWORD size = 0;
    if (call(nullptr, &size)) return false;  // a record cannot fit in no buffer: nothing sensible to read
    if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || size < sizeof(INTERNET_CACHE_ENTRY_INFOW)) return false;
    bytes_.assign((size + sizeof(ULONGLONG) - 1) / sizeof(ULONGLONG), 0);
    return call(entry(), &size);
  }

 private:
  std::vector<ULONGLONG> bytes_;  // 8-byte aligned for the record's members
};

}  // namespace

UrlCache& SystemUrlCache() {
  static SystemCache cache;
  return cache;
}

void ClearUrlCache(UrlCache& cache) {
  EntryBuffer buffer;
  HANDLE find = nullptr;
  const bool found = buffer.Fetch([&](INTERNET_CACHE_ENTRY_INFOW* entry, DWORD* size) {
    HANDLE h = cache.FindFirst(entry, size);
    if (h && entry) find = h;
    if (h && !entry) cache.FindClose(h);
    return h != nullptr;
  });
  if (!found || !find) return;
  for (;;) {
    if (const wchar_t* url = buffer.entry()->lpszSourceUrlName) cache.Delete(url);
    const bool next =
        buffer.Fetch([&](INTERNET_CACHE_ENTRY_INFOW* entry, DWORD* size) { return cache.FindNext(find, entry, size); });
    if (!next) break;  // ERROR_NO_MORE_ITEMS at the end; any other failure ends the walk as well
  }
  cache.FindClose(find);
}

}  // namespace tarsel::ui
