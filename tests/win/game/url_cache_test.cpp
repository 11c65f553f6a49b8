// Emptying the Internet cache, proven through the seam over the four WinINet calls with a scripted cache
// (this Wine's FindFirstUrlCacheEntryExW is a stub that never finds anything): the enumeration, the
// buffer sized by a first call for each entry, deletion by source address, failures, and one close.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ui/url_cache_win.h"

namespace tarsel::test {
namespace {

struct ScriptedEntry {
  std::wstring url;
  DWORD extra_bytes = 0;        // the record's size beyond the structure and the address
  bool deletion_fails = false;  // in use: DeleteUrlCacheEntryW refuses it
};

// A cache that answers from a script and writes down every call it is given.
class ScriptedCache final : public ui::UrlCache {
 public:
  ScriptedCache(std::vector<ScriptedEntry> entries, DWORD end_error, size_t fail_at = SIZE_MAX, DWORD fail_error = 0)
      : entries_(std::move(entries)), end_error_(end_error), fail_at_(fail_at), fail_error_(fail_error) {}

  HANDLE FindFirst(INTERNET_CACHE_ENTRY_INFOW* entry, DWORD* size) override {
    calls.push_back(Describe(L"first", entry, size));
    next_ = 0;
    if (!Serve(entry, size)) return nullptr;
    ++opened;
    return kHandle;
  }
  bool FindNext(HANDLE find, INTERNET_CACHE_ENTRY_INFOW* entry, DWORD* size) override {
    calls.push_back(Describe(L"next", entry, size));
    if (find != kHandle || closed > 0) {
      SetLastError(ERROR_INVALID_HANDLE);
      return false;
    }
    return Serve(entry, size);
  }
  bool Delete(const wchar_t* source_url) override {
    calls.push_back(L"delete " + std::wstring(source_url));
    deleted_tried.emplace_back(source_url);
    for (const auto& e : entries_)
      if (e.url == source_url && e.deletion_fails) {
        SetLastError(ERROR_SHARING_VIOLATION);
        return false;
      }
    deleted.emplace_back(source_url);
    return true;
  }
  void FindClose(HANDLE find) override {
    calls.push_back(L"close");
    EXPECT_EQ(find, kHandle);
    ++closed;
  }

  std::vector<std::wstring> calls;
  std::vector<std::wstring> deleted_tried;
  std::vector<std::wstring> deleted;
  int opened = 0;
  int closed = 0;
  std::vector<DWORD> buffers_given;  // the buffer size of each call that got a record

 private:
  static inline const HANDLE kHandle = reinterpret_cast<HANDLE>(static_cast<INT_PTR>(0x5eed));

  static std::wstring Describe(const wchar_t* call, INTERNET_CACHE_ENTRY_INFOW* entry, DWORD* size) {
    return std::wstring(call) + (entry ? L" " + std::to_wstring(*size) : L" size?");
  }
  DWORD RecordSize(const ScriptedEntry& e) const {
    return static_cast<DWORD>(sizeof(INTERNET_CACHE_ENTRY_INFOW) + (e.url.size() + 1) * sizeof(wchar_t)) +
           e.extra_bytes;
  }
  // WinINet's way: a buffer too small (or none) gets ERROR_INSUFFICIENT_BUFFER and the size needed, and the
  // enumeration stays where it is; a record that fits is written, the address after the structure.
  bool Serve(INTERNET_CACHE_ENTRY_INFOW* entry, DWORD* size) {
    if (next_ == fail_at_) {
      SetLastError(fail_error_);
      return false;
    }
    if (next_ >= entries_.size()) {
      SetLastError(end_error_);
      return false;
    }
    const ScriptedEntry& e = entries_[next_];
    const DWORD needed = RecordSize(e);
    if (!entry || *size < needed) {
      *size = needed;
      SetLastError(ERROR_INSUFFICIENT_BUFFER);
      return false;
    }
    buffers_given.push_back(*size);
    std::memset(entry, 0xCD, *size);  // whatever the caller's buffer held before
    std::memset(entry, 0, sizeof *entry);
    entry->dwStructSize = sizeof *entry;
    auto* text = reinterpret_cast<wchar_t*>(entry + 1);
    std::memcpy(text, e.url.c_str(), (e.url.size() + 1) * sizeof(wchar_t));
    entry->lpszSourceUrlName = text;
    *size = needed;
    ++next_;
    return true;
  }

  std::vector<ScriptedEntry> entries_;
  DWORD end_error_;
  size_t fail_at_;
  DWORD fail_error_;
  size_t next_ = 0;
};

TEST(ClearUrlCache, AnEmptyCacheDeletesNothingAndOpensNoSearch) {
  for (DWORD first_error : {static_cast<DWORD>(ERROR_NO_MORE_ITEMS), static_cast<DWORD>(ERROR_FILE_NOT_FOUND)}) {
    SCOPED_TRACE(first_error);  // the second is what this Wine's stub answers
    ScriptedCache cache({}, first_error);
    ui::ClearUrlCache(cache);
    EXPECT_EQ(cache.calls, std::vector<std::wstring>{L"first size?"});
    EXPECT_TRUE(cache.deleted_tried.empty());
    EXPECT_EQ(cache.closed, 0);
  }
}

TEST(ClearUrlCache, EveryEntryIsFetchedWithTheSizeItAsksForAndDeletedByItsAddress) {
  ScriptedCache cache({{L"http://game.example/a.js"},
                       {L"Cookie:player@game.example/"},
                       {L"Visited: player@http://game.example/game/index.html"}},
                      ERROR_NO_MORE_ITEMS);
  ui::ClearUrlCache(cache);
  const auto size_of = [](const wchar_t* url) {
    return std::to_wstring(sizeof(INTERNET_CACHE_ENTRY_INFOW) + (wcslen(url) + 1) * sizeof(wchar_t));
  };
  const std::vector<std::wstring> expected = {
      L"first size?",
      L"first " + size_of(L"http://game.example/a.js"),
      L"delete http://game.example/a.js",
      L"next size?",
      L"next " + size_of(L"Cookie:player@game.example/"),
      L"delete Cookie:player@game.example/",
      L"next size?",
      L"next " + size_of(L"Visited: player@http://game.example/game/index.html"),
      L"delete Visited: player@http://game.example/game/index.html",
      L"next size?",
      L"close",
  };
  EXPECT_EQ(cache.calls, expected);
  EXPECT_EQ(cache.deleted.size(), 3u);
  EXPECT_EQ(cache.opened, 1);
  EXPECT_EQ(cache.closed, 1);
}

TEST(ClearUrlCache, ARecordLargerThanAnyGuessGetsABufferOfTheReportedSize) {
  // Records with long addresses and much extra data (headers, local file names): the size query tells.
  const std::wstring long_url = L"http://game.example/" + std::wstring(3000, L'x');
  ScriptedCache cache({{long_url, 20'000}, {L"http://game.example/b", 70'000}}, ERROR_NO_MORE_ITEMS);
  ui::ClearUrlCache(cache);
  ASSERT_EQ(cache.buffers_given.size(), 2u);
  EXPECT_GE(cache.buffers_given[0], sizeof(INTERNET_CACHE_ENTRY_INFOW) + (long_url.size() + 1) * 2 + 20'000);
  EXPECT_GE(cache.buffers_given[1], sizeof(INTERNET_CACHE_ENTRY_INFOW) + 22 * 2 + 70'000);
  EXPECT_EQ(cache.deleted, (std::vector<std::wstring>{long_url, L"http://game.example/b"}));
  EXPECT_EQ(cache.closed, 1);
}

TEST(ClearUrlCache, AnEntryThatCannotBeDeletedStaysAndTheWalkGoesOn) {
  ScriptedCache cache({{L"http://game.example/in-use.swf", 0, true},
                       {L"http://game.example/b.png"},
                       {L"http://game.example/also-in-use", 0, true},
                       {L"http://game.example/d.css"}},
                      ERROR_NO_MORE_ITEMS);
  ui::ClearUrlCache(cache);
  EXPECT_EQ(cache.deleted_tried.size(), 4u);
  EXPECT_EQ(cache.deleted, (std::vector<std::wstring>{L"http://game.example/b.png", L"http://game.example/d.css"}));
  EXPECT_EQ(cache.closed, 1);
}

TEST(ClearUrlCache, AnEnumerationErrorEndsTheWalkAndTheSearchIsClosed) {
  struct Case {
    const char* what;
    size_t fail_at;
    DWORD error;
    std::vector<std::wstring> deleted;
    int opened;
  } cases[] = {
      {"after the first entry", 1, ERROR_INVALID_PARAMETER, {L"http://a/1"}, 1},
      {"after two entries", 2, ERROR_NOT_ENOUGH_MEMORY, {L"http://a/1", L"http://a/2"}, 1},
      {"on the first search", 0, ERROR_ACCESS_DENIED, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptedCache cache({{L"http://a/1"}, {L"http://a/2"}, {L"http://a/3"}}, ERROR_NO_MORE_ITEMS, c.fail_at, c.error);
    ui::ClearUrlCache(cache);
    EXPECT_EQ(cache.deleted, c.deleted);
    EXPECT_EQ(cache.opened, c.opened);
    EXPECT_EQ(cache.closed, c.opened);  // once when a search was opened, never otherwise
    if (c.opened) {
      EXPECT_EQ(cache.calls.back(), L"close");
    }
  }
}

}  // namespace
}  // namespace tarsel::test
