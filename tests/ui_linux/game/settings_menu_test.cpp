// The settings menu's two items with the real engine: 刷新 loads the page again; 清理缓存 empties the cached files and
// the cookies that both browsers share, then says so.
#include <gtk/gtk.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "game_test.h"
#include "support/linux/dialog_answerer.h"
#include "support/linux/event_pump.h"
#include "ui/web_context_linux.h"

namespace tarsel::test {
namespace {

constexpr char kGamePage[] = "/game/server_list_pc.html";
constexpr char kStyle[] = "/game/site.css";

// The game page sets a cookie and uses a style sheet that may be kept for an hour.
const SitePage kCachingGame{
    200,
    "<!DOCTYPE html><html><head><link rel=\"stylesheet\" href=\"/game/site.css\"></head><body>servers</body></html>",
    "text/html; charset=utf-8", "Set-Cookie: session=abc123; Path=/; Max-Age=3600\r\n"};
const SitePage kCachedStyle{200, "body { background: #f4ebd0; }", "text/css", "Cache-Control: max-age=3600\r\n"};

// True once a file of the browsers' disk cache names `address`. The engine writes what it caches a little after
// the load, and a write still on its way when the cache is emptied lands after the clear; a player's clear comes
// long after the page has loaded, so the test waits for the writes too.
bool DiskCacheHolds(const std::string& address) {
  std::error_code error;
  for (auto it = std::filesystem::recursive_directory_iterator(ui::WebsiteCacheFolder(), error);
       !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
    if (!it->is_regular_file()) continue;
    std::ifstream file(it->path(), std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    if (bytes.find(address) != std::string::npos) return true;
  }
  return false;
}

TEST_F(GameWindowTest, RefreshLoadsThePageAgain) {
  ui::TFormMain& game = HandOff();
  ASSERT_TRUE(site_.RequestsFor(kGamePage).empty());
  ChooseSetting(game, "刷新");
  EXPECT_TRUE(PumpUntil([&] { return site_.RequestsFor(kGamePage).size() == 1; }));
  EXPECT_TRUE(WaitForLoad(game.browser->view()));
  EXPECT_EQ(game.browser->address(), site_.Url(kGamePage));
}

TEST_F(GameWindowTest, ClearCacheEmptiesTheCachedFilesAndTheCookiesThenSaysSo) {
  site_.Serve(kStyle, kCachedStyle);
  ui::TFormMain& game = HandOff(kGamePage, kCachingGame);
  const auto load_again = [&] {
    const size_t pages = site_.RequestsFor(kGamePage).size();
    game.browser->Navigate(site_.Url(kGamePage));
    EXPECT_TRUE(PumpUntil([&] { return site_.RequestsFor(kGamePage).size() == pages + 1; }));
    EXPECT_TRUE(WaitForLoad(game.browser->view()));
  };
  // Before: the page goes back with its cookie and the style sheet comes from the cache.
  load_again();
  EXPECT_EQ(site_.RequestsFor(kGamePage).back().Header("Cookie"), "session=abc123");
  EXPECT_TRUE(site_.RequestsFor(kStyle).empty());
  ASSERT_TRUE(PumpUntil([&] { return DiskCacheHolds(site_.Url(kStyle)); }));

  DialogAnswerer answerer("Tarsel登录器", GTK_RESPONSE_OK);
  ChooseSetting(game, "清理缓存");
  ASSERT_TRUE(PumpUntil([&] { return answerer.Answered().size() == 1; }));
  const AnsweredDialog& told = answerer.Answered()[0];
  EXPECT_EQ(told.text, "缓存清除完毕！");
  EXPECT_EQ(told.type, GTK_MESSAGE_OTHER);
  EXPECT_EQ(told.icon, "");
  EXPECT_EQ(told.responses, std::vector<int>{GTK_RESPONSE_OK});
  // The page shown stays as it was.
  EXPECT_EQ(game.browser->address(), site_.Url(kGamePage));

  // After: no cookie goes back and the style sheet is fetched again.
  load_again();
  EXPECT_EQ(site_.RequestsFor(kGamePage).back().Header("Cookie"), "");
  EXPECT_TRUE(PumpUntil([&] { return site_.RequestsFor(kStyle).size() == 1; }));
}

}  // namespace
}  // namespace tarsel::test
