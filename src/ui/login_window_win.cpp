#include "ui/login_window_win.h"

#include "core/browser/hand_off.h"
#include "core/display/dpi_scale.h"
#include "core/layout/login_layout.h"
#include "core/text/texts.h"
#include "platform_win/exe_path.h"
#include "platform_win/text.h"
#include "services/hosts.h"
#include "services/startup_trace.h"
#include "shell/desktop_shortcut_win.h"
#include "ui/desktop_browser_win.h"
#include "ui/game_window_win.h"
#include "ui/new_window_answer.h"
#include "ui/skins.h"
#include "update/replacement_run_win.h"

namespace tarsel::ui {

TFormLogin* FormLogin = nullptr;

namespace {

constexpr gfx::Rect kHiddenNormalPicture{8, 8, 33, 33};
constexpr gfx::Rect kHiddenHoverPicture{8, 39, 33, 64};

Form::WindowSpec LoginWindowSpec() {
  // The main window: unowned, with its own taskbar button; layered for the colour key.
  return {L"TFormLogin",
          WS_POPUP | WS_CLIPCHILDREN,
          WS_EX_LAYERED | WS_EX_APPWINDOW,
          nullptr,
          {0, 0, layout::kLoginWidth, layout::kLoginHeight},
          /*follows_dpi=*/true};
}

COLORREF ToColorRef(gfx::Rgb c) { return RGB(c.r, c.g, c.b); }

RECT BrowserPlace(int dpi) {
  const gfx::Rect at = display::ScaleRect(layout::kLoginBrowser, dpi);
  return {at.left, at.top, at.right, at.bottom};
}

}  // namespace

TFormLogin::TFormLogin()
    : Form(LoginWindowSpec()),
      imgBackgroud({layout::kLoginBackground, SkinId::kLoginBackground}),
      imgClose(PictureControl::HotSpot(layout::kLoginCloseHotSpot)),
      imgClose2({.bounds = kHiddenHoverPicture, .skin = SkinId::kCloseHover, .visible = false, .hand_cursor = true}),
      imgClose1({.bounds = kHiddenNormalPicture, .skin = SkinId::kCloseNormal, .visible = false, .hand_cursor = true}) {
  PrepareStartupWork(update_check_);
  SetLayeredWindowAttributes(handle(), ToColorRef(TransparentColorValue()), 0, LWA_COLORKEY);
  AddControl(imgBackgroud);
  AddControl(imgClose);
  AddControl(imgClose2);
  AddControl(imgClose1);
  imgBackgroud.on_mouse_down = [this](MouseButton button) { imgBackgroudMouseDown(button); };
  imgClose.on_click = [this] { imgCloseClick(); };
  imgClose.on_mouse_enter = [this] { imgCloseMouseEnter(); };
  imgClose.on_mouse_leave = [this] { imgCloseMouseLeave(); };

  const RECT at = BrowserPlace(dpi());
  EmbeddedBrowser::Events events;
  events.before_navigate2 = [this](const std::wstring& url, bool& cancel) { browserBeforeNavigate2(url, cancel); };
  events.new_window3 = [this](const std::wstring& url, bool by_player) { browserNewWindow3(url, by_player); };
  browser = std::make_unique<EmbeddedBrowser>(handle(), at, kLoginBrowserHostFlags, std::move(events));
  TARSEL_STARTUP_MARK("login browser");
}

TFormLogin::~TFormLogin() = default;

gfx::Rgb TFormLogin::TransparentColorValue() const { return layout::kLoginColorKey; }

void TFormLogin::FormCreate() { RunStartupWork(*this, update_check_); }

void TFormLogin::SetUpLoginWindow() {
  SetCaption(Widen(kApplicationTitle));
  SetColor(TransparentColorValue());
  // Known before the first navigation: the engine asks about it inside Navigate, and the login page's own
  // address may already be the game site's server list.
  hand_off_hosts_ = HandOffHosts();
  // The page loads while the rest of the start-up work goes on.
  browser->Navigate(Widen(LoginPageUrl()));
  TARSEL_STARTUP_MARK("login page asked");
}

void TFormLogin::CloseLoginWindow() { Close(); }

void TFormLogin::RunReplacementStep() {
  TARSEL_STARTUP_MARK("update check done");
  lasting_path_ = RunReplacement(Narrow(GetCommandLineW()), ExecutablePath());
}

void TFormLogin::CreateShortCuts() {
  WriteDesktopShortcut(lasting_path_.value_or(ExecutablePath()), Widen(kApplicationTitle));
  TARSEL_STARTUP_MARK("shortcut written");
}

LRESULT TFormLogin::HandleMessage(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_NCHITTEST:
      return FormDragMsg(wparam, lparam);
    case WM_WINDOWPOSCHANGING: {
      // The window's size follows its picture: whatever size is proposed (a sizing drag, a maximise),
      // it stays 719 x 418 at its density. A minimised window keeps the size the system gives it.
      auto* pos = reinterpret_cast<WINDOWPOS*>(lparam);
      if (!(pos->flags & SWP_NOSIZE) && !IsIconic(handle())) {
        pos->cx = display::ScaleSize(layout::kLoginWidth, dpi());
        pos->cy = display::ScaleSize(layout::kLoginHeight, dpi());
      }
      return 0;
    }
    default:
      return Form::HandleMessage(message, wparam, lparam);
  }
}

LRESULT TFormLogin::FormDragMsg(WPARAM wparam, LPARAM lparam) {
  const auto inherited = static_cast<int>(Form::HandleMessage(WM_NCHITTEST, wparam, lparam));
  RECT r;
  GetWindowRect(handle(), &r);
  const layout::Point p = layout::PointFromMessageParam(lparam);
  return layout::EdgeZoneHitTest(inherited, p.x, p.y, {r.left, r.top, r.right, r.bottom});
}

void TFormLogin::BeforeFirstShow() {
  // Centred on the desktop, the rectangle that spans every monitor.
  const gfx::Rect desktop{GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN),
                          GetSystemMetrics(SM_XVIRTUALSCREEN) + GetSystemMetrics(SM_CXVIRTUALSCREEN),
                          GetSystemMetrics(SM_YVIRTUALSCREEN) + GetSystemMetrics(SM_CYVIRTUALSCREEN)};
  RECT r;
  GetWindowRect(handle(), &r);
  const layout::Point at = layout::CenterOnDesktop(desktop, r.right - r.left, r.bottom - r.top);
  SetWindowPos(handle(), nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TFormLogin::imgBackgroudMouseDown(MouseButton) {
  // Any button starts the system's move loop. 0xF011 (SC_MOVE + 1) is the value this window has always
  // sent; the system moves the window with the mouse for it as for SC_MOVE + HTCAPTION.
  ReleaseCapture();
  SendMessageW(handle(), WM_SYSCOMMAND, 0xF011, 0);
}

void TFormLogin::imgCloseClick() { Close(); }

// The copy keeps the picture at every scale it is carried at, so the hover look is drawn for the density too.
void TFormLogin::imgCloseMouseEnter() { imgClose.SetPicture(imgClose2); }

void TFormLogin::imgCloseMouseLeave() { imgClose.SetPicture(imgClose1); }

void TFormLogin::DpiChanged() { browser->SetBounds(BrowserPlace(dpi())); }

void TFormLogin::browserBeforeNavigate2(const std::wstring& url, bool&) {
  // Every such navigation hands off: the hidden login browser goes on to the address, which ends the page that
  // asked. (The Linux login window also bounds it to once per page: its engine cannot tell a frame from the page.)
  if (!IsHandOffAddress(Narrow(url), hand_off_hosts_)) return;
  HandOff(url);
  // The cancel flag stays as it came: the hidden login browser goes on to the same address.
}

void TFormLogin::browserNewWindow3(const std::wstring& url, bool by_player) {
  // The hand-off is the navigation's own, unbounded as that one is (the Linux login window bounds both).
  const auto hand_off = [this](const std::wstring& to) { HandOff(to); };
  const auto open_in_desktop_browser = [this](const std::wstring& to) { OpenInDesktopBrowser(handle(), to); };
  AnswerNewWindow(DecideNewWindow(Narrow(url), by_player, hand_off_hosts_), url, hand_off, open_in_desktop_browser);
}

void TFormLogin::HandOff(const std::wstring& url) {
  Hide();
  game_windows_.Open(Widen(kApplicationTitle), url);
}

std::vector<TFormMain*> TFormLogin::GameWindows() const { return game_windows_.List(); }

}  // namespace tarsel::ui
