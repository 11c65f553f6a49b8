#include "ui/game_window_win.h"

#include "core/browser/hand_off.h"
#include "core/display/dpi_scale.h"
#include "core/text/texts.h"
#include "platform_win/text.h"
#include "platform_win/win32_error.h"
#include "platform_win/window_dpi.h"
#include "services/event_loop.h"
#include "services/message_boxes.h"
#include "ui/desktop_browser_win.h"
#include "ui/skins.h"
#include "ui/url_cache_win.h"

namespace tarsel::ui {

TFormMain* FormMain = nullptr;

namespace {

constexpr int kDesignWidth = 706;
constexpr int kDesignHeight = 544;
constexpr UINT kMenuFresh = 1;
constexpr UINT kMenuClearCache = 2;

const layout::GameLayout kDesign = layout::LayoutGameWindow(kDesignWidth, kDesignHeight);

SkinnedWindow::WindowSpec GameWindowSpec() {
  // Its own taskbar button (WS_EX_APPWINDOW) and the desktop as parent: no owner, so it stays on screen and
  // keeps its button when the login window hides. The minimise and maximise boxes let the taskbar minimise
  // and restore it; without a caption they draw nothing. No system menu: it would offer Restore, Move and
  // Size, and this window has no other place than the work area.
  return {L"TFormMain",
          WS_POPUP | WS_CLIPCHILDREN | WS_MINIMIZEBOX | WS_MAXIMIZEBOX,
          WS_EX_APPWINDOW,
          GetDesktopWindow(),
          {0, 0, kDesignWidth, kDesignHeight}};
}

RECT ToRect(const gfx::Rect& r) { return {r.left, r.top, r.right, r.bottom}; }

// The system commands the window refuses: anything that would move it, size it, give it a normal size or open
// a window menu. Minimise, maximise, close, and the restore from the taskbar of a minimised window stay.
bool RefusesSystemCommand(WPARAM command, bool minimised) {
  switch (command & 0xFFF0) {
    case SC_MOVE:
    case SC_SIZE:
    case SC_KEYMENU:
    case SC_MOUSEMENU:
      return true;
    case SC_RESTORE:
      return !minimised;
    default:
      return false;
  }
}

}  // namespace

TFormMain::TFormMain()
    : Form(GameWindowSpec()),
      pnlTitle(handle(), kDesign.title),
      imgTitleLeft({kDesign.title_left, SkinId::kTitleLeft}),
      imgTitleMiddle({.bounds = kDesign.title_middle, .skin = SkinId::kTitleMiddle, .stretch = true}),
      imgTitleRight({kDesign.title_right, SkinId::kTitleRight}),
      imgClose(PictureControl::HotSpot(kDesign.close)),
      imgMax(PictureControl::HotSpot(kDesign.maximize)),
      imgMin(PictureControl::HotSpot(kDesign.minimize)),
      imgSetting(PictureControl::HotSpot(kDesign.setting)),
      imgFoot({.bounds = kDesign.foot, .skin = SkinId::kFoot, .stretch = true}),
      popmenuSetting(CreatePopupMenu()) {
  for (PictureControl* c : {&imgTitleLeft, &imgTitleMiddle, &imgTitleRight, &imgClose, &imgMax, &imgMin, &imgSetting})
    pnlTitle.AddControl(*c);
  AddControl(imgFoot);

  if (!popmenuSetting) ThrowLastError("CreatePopupMenu");
  // Captions as they stand: no access keys are added to them.
  AppendMenuW(popmenuSetting.get(), MF_STRING, kMenuFresh, Widen(kRefreshItem).c_str());
  AppendMenuW(popmenuSetting.get(), MF_STRING, kMenuClearCache, Widen(kClearCacheItem).c_str());

  imgClose.on_click = [this] { imgCloseClick(); };
  imgMax.on_click = [this] { imgMaxClick(); };
  imgMin.on_click = [this] { imgMinClick(); };
  imgSetting.on_click = [this] { imgSettingClick(); };
  dpi_ = WindowDpi(handle());
  TakePicturesForDpi();
  Relayout();
}

TFormMain::~TFormMain() = default;

void TFormMain::BeforeFirstShow() {
  if (browser) return;
  const layout::GameLayout now = layout::LayoutGameWindow(client_width(), client_height(), dpi_);
  EmbeddedBrowser::Events events;
  events.new_window3 = [this](const std::wstring& url, bool by_player) { browserNewWindow3(url, by_player); };
  browser = std::make_unique<EmbeddedBrowser>(handle(), ToRect(now.browser), kGameBrowserHostFlags, std::move(events));
  // The title bar lies over the browser's first row, so its hot spots are whole.
  SetWindowPos(pnlTitle.handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void TFormMain::FormCreate() { SetColor(layout::kGameBackground); }

LRESULT TFormMain::HandleMessage(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_SIZE:
      if (wparam != SIZE_MINIMIZED) {
        AlignToWorkArea();
        Relayout();
      }
      return 0;
    case WM_SYSCOMMAND:
      if (RefusesSystemCommand(wparam, IsIconic(handle()) != FALSE)) return 0;
      break;
    case WM_SETTINGCHANGE:
      if (wparam == SPI_SETWORKAREA) AlignToWorkArea();
      break;
    case WM_DPICHANGED:
      OnDpiChanged(LOWORD(wparam), *reinterpret_cast<const RECT*>(lparam));
      return 0;
    case WM_ACTIVATE:
      if (LOWORD(wparam) != WA_INACTIVE) FormActivate();
      break;
    default:
      break;
  }
  return Form::HandleMessage(message, wparam, lparam);
}

void TFormMain::FormActivate() { AlignToWorkArea(); }

void TFormMain::AlignToWorkArea() {
  // The primary monitor's work area, also while maximised; a minimised window keeps its place.
  if (IsIconic(handle())) return;
  RECT area;
  if (!SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0)) return;
  RECT now;
  GetWindowRect(handle(), &now);
  if (EqualRect(&now, &area)) return;
  SetWindowPos(handle(), nullptr, area.left, area.top, area.right - area.left, area.bottom - area.top,
               SWP_NOZORDER | SWP_NOACTIVATE);
}

void TFormMain::OnDpiChanged(int dpi, const RECT& suggested) {
  dpi_ = dpi;
  TakePicturesForDpi();
  SetWindowPos(handle(), nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
               suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
  // The suggested rectangle keeps the window's size in inches; the window covers the work area all the same.
  AlignToWorkArea();
  Relayout();
}

void TFormMain::TakePicturesForDpi() {
  // The window is laid out in device pixels (its controls' places come from the layout at its density), so
  // it draws its pictures one to one: at 96 the skins as they are, otherwise each drawn for the density from
  // its 2x art. The stretched ones are made for their own size and then stretched along their alike columns.
  struct Held {
    PictureControl& control;
    SkinId skin;
    bool stretched;
  };
  for (const Held& h : {Held{imgTitleLeft, SkinId::kTitleLeft, false}, Held{imgTitleMiddle, SkinId::kTitleMiddle, true},
                        Held{imgTitleRight, SkinId::kTitleRight, false}, Held{imgFoot, SkinId::kFoot, true}}) {
    if (dpi_ == display::kBaseDpi) {
      h.control.ShowSkin();
      continue;
    }
    const gfx::Image& art_1x = Skin(h.skin, 1);
    const gfx::Image& art_2x = Skin(h.skin, 2);
    h.control.SetPicture(h.stretched ? display::ResampleByArea(art_2x, display::ScaleSize(art_1x.width, dpi_),
                                                               display::ScaleSize(art_1x.height, dpi_))
                                     : display::PictureAtDpi(art_1x, art_2x, 0, 0, dpi_));
  }
}

void TFormMain::Relayout() {
  const layout::GameLayout l = layout::LayoutGameWindow(client_width(), client_height(), dpi_);
  pnlTitle.SetBounds(l.title);
  imgTitleLeft.SetBounds(l.title_left);
  imgTitleMiddle.SetBounds(l.title_middle);
  imgTitleRight.SetBounds(l.title_right);
  imgSetting.SetBounds(l.setting);
  imgMin.SetBounds(l.minimize);
  imgMax.SetBounds(l.maximize);
  imgClose.SetBounds(l.close);
  imgFoot.SetBounds(l.foot);
  if (browser) browser->SetBounds(ToRect(l.browser));
  // The stretched pictures change with the size: everything is drawn again, not only what a new size
  // uncovers.
  InvalidateRect(handle(), nullptr, FALSE);
  InvalidateRect(pnlTitle.handle(), nullptr, FALSE);
}

POINT TFormMain::SettingsMenuPoint() const {
  POINT p = {imgSetting.bounds().left,
             imgSetting.bounds().top + display::ScaleCoordinate(layout::kSettingsMenuDrop, dpi_)};
  ClientToScreen(pnlTitle.handle(), &p);
  return p;
}

void TFormMain::ConfirmCloseAndQuit() {
  if (MessageBoxW(handle(), Widen(kCloseQuestion).c_str(), Widen(kCloseQuestionCaption).c_str(),
                  MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
    return;
  Hide();
  RequestQuit();
}

void TFormMain::CloseRequested() { ConfirmCloseAndQuit(); }

void TFormMain::imgCloseClick() { ConfirmCloseAndQuit(); }

void TFormMain::imgMaxClick() {
  ShowWindow(handle(), SW_MAXIMIZE);
  Relayout();
}

void TFormMain::imgMinClick() { ShowWindow(handle(), SW_MINIMIZE); }

void TFormMain::imgSettingClick() {
  const POINT at = SettingsMenuPoint();
  const UINT chosen = static_cast<UINT>(TrackPopupMenu(popmenuSetting.get(),
                                                       TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RETURNCMD | TPM_LEFTBUTTON,
                                                       at.x, at.y, 0, handle(), nullptr));
  if (chosen == kMenuFresh) mitemFreshClick();
  if (chosen == kMenuClearCache) mitemClearCacheClick();
}

void TFormMain::browserNewWindow3(const std::wstring& url, bool by_player) {
  // A top-up or forum link the player clicks opens in the desktop's browser; the game page hands off nothing.
  if (DecideGameNewWindow(Narrow(url), by_player) == NewWindowAction::kOpenInDesktopBrowser)
    OpenInDesktopBrowser(handle(), url);
}

void TFormMain::mitemFreshClick() {
  if (browser) browser->Refresh();
}

void TFormMain::mitemClearCacheClick() {
  ClearUrlCache(SystemUrlCache());
  ShowInformation(kCacheCleared);
}

}  // namespace tarsel::ui
