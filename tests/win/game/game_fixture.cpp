#include "game_fixture.h"

#include <exdisp.h>

#include "core/text/texts.h"
#include "platform_win/text.h"
#include "support/win/screen.h"
#include "ui/skins.h"

namespace tarsel::test {
namespace {

// Enough answers for every request a test's browsers make (login page, game pages, reloads).
constexpr int kGameHostAnswers = 200;

std::wstring ClassOf(HWND window) {
  wchar_t name[64] = {};
  GetClassNameW(window, name, 64);
  return name;
}

BOOL CALLBACK CollectVisibleGameWindow(HWND window, LPARAM param) {
  if (IsWindowVisible(window) && ClassOf(window) == L"TFormMain")
    reinterpret_cast<std::vector<HWND>*>(param)->push_back(window);
  return TRUE;
}

// A top-level window of the test's own that notes whether the system announced a work-area change.
class SettingChangeListener {
 public:
  SettingChangeListener() {
    WNDCLASSW wc = {};
    wc.lpfnWndProc = &SettingChangeListener::Proc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"TarselTestSettingListener";
    RegisterClassW(&wc);
    heard_ = false;
    window_ = CreateWindowExW(0, wc.lpszClassName, L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, wc.hInstance, nullptr);
  }
  ~SettingChangeListener() { DestroyWindow(window_); }
  SettingChangeListener(const SettingChangeListener&) = delete;
  SettingChangeListener& operator=(const SettingChangeListener&) = delete;
  static bool heard() { return heard_; }

 private:
  static LRESULT CALLBACK Proc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    if (m == WM_SETTINGCHANGE && wp == SPI_SETWORKAREA) heard_ = true;
    return DefWindowProcW(w, m, wp, lp);
  }
  HWND window_;
  static inline bool heard_ = false;
};

}  // namespace

gfx::Rect ToRect(const RECT& r) { return {r.left, r.top, r.right, r.bottom}; }

gfx::Rect WorkArea() {
  RECT area = {};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
  return ToRect(area);
}

bool SetWorkArea(const gfx::Rect& area) {
  SettingChangeListener listener;
  RECT r = {area.left, area.top, area.right, area.bottom};
  SystemParametersInfoW(SPI_SETWORKAREA, 0, &r, SPIF_SENDCHANGE);
  // A broadcast reaches this thread's windows inside the call; then whatever it posted.
  PumpWaitingMessages();
  const bool announced = SettingChangeListener::heard();
  if (!announced) {
    static const wchar_t kNoSection[] = L"";
    SendMessageTimeoutW(HWND_BROADCAST, WM_SETTINGCHANGE, SPI_SETWORKAREA, reinterpret_cast<LPARAM>(kNoSection),
                        SMTO_ABORTIFHUNG, 2000, nullptr);
  }
  PumpWaitingMessages();
  return announced;
}

gfx::Rect WindowRect(HWND window) {
  RECT r = {};
  GetWindowRect(window, &r);
  return ToRect(r);
}

gfx::Rect RectInParent(HWND child) {
  RECT r = {};
  GetWindowRect(child, &r);
  MapWindowPoints(nullptr, GetParent(child), reinterpret_cast<POINT*>(&r), 2);
  return ToRect(r);
}

POINT ScreenPointOf(const ui::TFormMain& game, const ui::PictureControl& hot_spot) {
  const gfx::Rect r = WindowRect(game.handle());
  return {r.left + (hot_spot.bounds().left + hot_spot.bounds().right) / 2,
          r.top + (hot_spot.bounds().top + hot_spot.bounds().bottom) / 2};
}

std::vector<HWND> VisibleGameWindows() {
  std::vector<HWND> found;
  EnumThreadWindows(GetCurrentThreadId(), &CollectVisibleGameWindow, reinterpret_cast<LPARAM>(&found));
  return found;
}

int RequestsFor(const RecordingHttpHost& host, const std::string& target) {
  const std::string line = "GET " + target + " HTTP/1.1\r\n";
  int count = 0;
  for (const auto& request : host.Requests())
    if (request.bytes.compare(0, line.size(), line) == 0) ++count;
  return count;
}

bool QuitRequestWaiting() {
  MSG m;
  return PeekMessageW(&m, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE) != FALSE;
}

gfx::Rgb TitleBarColour(int x, int y, int width) {
  using ui::Skin;
  using ui::SkinId;
  if (x < 317) return gfx::ColorOf(Skin(SkinId::kTitleLeft).at(x, y));
  if (x >= width - 181) return gfx::ColorOf(Skin(SkinId::kTitleRight).at(x - (width - 181), y));
  return gfx::ColorOf(Skin(SkinId::kTitleMiddle).at(0, y));
}

int TitleBarPixelsWrong(const ui::TFormMain& game) {
  const gfx::Rect window = WindowRect(game.handle());
  const gfx::Image title = CaptureScreen({window.left, window.top, window.right, window.top + 26});
  int wrong = 0;
  for (int y = 0; y < 26; ++y)
    for (int x = 0; x < window.width(); ++x)
      if (!(gfx::ColorOf(title.at(x, y)) == TitleBarColour(x, y, window.width()))) ++wrong;
  return wrong;
}

std::wstring LocationOf(const ui::EmbeddedBrowser& browser) {
  BSTR location = nullptr;
  std::wstring address;
  if (SUCCEEDED(browser.web_browser()->get_LocationURL(&location)) && location)
    address.assign(location, SysStringLen(location));
  SysFreeString(location);
  return address;
}

void GameWindowTest::SetUp() {
  original_work_area_ = WorkArea();
  game_host_ = std::make_unique<RecordingHttpHost>(
      std::vector<ScriptedAnswer>(kGameHostAnswers, ScriptedAnswer::Ok("<html><body>game</body></html>")));
  // The download host offers nothing newer (an empty manifest): the start-up work ends without a box.
  download_host_ = std::make_unique<RecordingHttpHost>(std::vector<ScriptedAnswer>{ScriptedAnswer::Ok("")});
  SetEnvironmentVariableW(L"TARSEL_GAME_HOST", Widen(game_host_->address()).c_str());
  SetEnvironmentVariableW(L"TARSEL_DOWNLOAD_HOST", Widen(download_host_->address()).c_str());
  // The entry sequence, up to the loop.
  app_ = std::make_unique<ui::Application>();
  app_->SetMainFormOnTaskBar(true);
  app_->SetTitle(Widen(kApplicationTitle));
  app_->CreateForm(ui::FormLogin);
  app_->CreateForm(ui::FormMain);
  ui::FormLogin->Show();
  ASSERT_TRUE(PumpUntilPainted(ui::FormLogin->handle()));
}

void GameWindowTest::TearDown() {
  // Wine takes about two seconds to destroy a window that is still on screen; hidden ones go at once.
  if (ui::FormLogin) {
    for (ui::TFormMain* game : ui::FormLogin->GameWindows()) game->Hide();
    ui::FormLogin->Hide();
  }
  app_.reset();
  ui::FormLogin = nullptr;
  ui::FormMain = nullptr;
  RECT r = {original_work_area_.left, original_work_area_.top, original_work_area_.right, original_work_area_.bottom};
  SystemParametersInfoW(SPI_SETWORKAREA, 0, &r, 0);
  // A quit request that a test made must not end the next test's loop.
  MSG m;
  while (PeekMessageW(&m, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
  }
}

std::wstring GameWindowTest::GameAddress(const std::string& path_and_query) const {
  return L"http://" + Widen(game_host_->address()) + Widen(path_and_query);
}

std::string GameWindowTest::GameHost() const { return game_host_->address(); }

std::string GameWindowTest::OtherHost() const { return download_host_->address(); }

ui::TFormMain* GameWindowTest::HandOff(const std::string& path_and_query) {
  const size_t before = ui::FormLogin->GameWindows().size();
  // The engine fires its before-navigate event inside Navigate, and the hand-off runs there.
  ui::FormLogin->browser->Navigate(GameAddress(path_and_query));
  PumpWaitingMessages();
  const auto after = ui::FormLogin->GameWindows();
  return after.size() > before ? after.back() : nullptr;
}

bool GameWindowTest::WaitForRequests(const std::string& target, int count, int timeout_ms) {
  return PumpUntil([&] { return RequestsFor(*game_host_, target) >= count; }, timeout_ms);
}

}  // namespace tarsel::test
