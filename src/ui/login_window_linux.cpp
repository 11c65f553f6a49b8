#include "ui/login_window_linux.h"

#include "core/browser/hand_off.h"
#include "core/layout/login_layout.h"
#include "core/text/texts.h"
#include "platform_linux/exe_path.h"
#include "platform_linux/glib_owners.h"
#include "services/hosts.h"
#include "services/startup_trace.h"
#include "shell/desktop_entry_linux.h"
#include "ui/desktop_browser_linux.h"
#include "ui/game_window_linux.h"
#include "ui/new_window_answer.h"
#include "ui/skins.h"
#include "ui/work_area_linux.h"

namespace tarsel::ui {

TFormLogin* FormLogin = nullptr;

namespace {

constexpr gfx::Rect kHiddenNormalPicture{8, 8, 33, 33};
constexpr gfx::Rect kHiddenHoverPicture{8, 39, 33, 64};
constexpr gfx::Rect kWholeWindow{0, 0, layout::kLoginWidth, layout::kLoginHeight};

}  // namespace

TFormLogin::TFormLogin()
    : Form(layout::kLoginWidth, layout::kLoginHeight, /*resizable=*/false),
      imgBackgroud({layout::kLoginBackground, SkinId::kLoginBackground}),
      imgClose(PictureControl::HotSpot(layout::kLoginCloseHotSpot)),
      imgClose2({.bounds = kHiddenHoverPicture, .skin = SkinId::kCloseHover, .visible = false, .hand_cursor = true}),
      imgClose1({.bounds = kHiddenNormalPicture, .skin = SkinId::kCloseNormal, .visible = false, .hand_cursor = true}),
      cut_out_(window(), [this] { CutOutAlongPicture(); }) {
  PrepareStartupWork(update_check_);
  // The window's outline is cut along this picture before the first frame: decoded while the browser is made.
  DecodeSkinAhead(SkinId::kLoginBackground, gtk_widget_get_scale_factor(GTK_WIDGET(window())));
  // Moved to a display of another scale, the window is cut along the pictures drawn for it.
  signals_.Connect<void(GParamSpec*)>(window(), "notify::scale-factor", [this](GParamSpec*) { CutOutAlongPicture(); });
  AddControl(imgBackgroud);
  AddControl(imgClose);
  AddControl(imgClose2);
  AddControl(imgClose1);
  imgBackgroud.on_mouse_down = [this](MouseButton) { imgBackgroudMouseDown(); };
  imgClose.on_click = [this] { imgCloseClick(); };
  imgClose.on_mouse_enter = [this] { imgCloseMouseEnter(); };
  imgClose.on_mouse_leave = [this] { imgCloseMouseLeave(); };

  WebView::Events events;
  events.before_navigate = [this](const std::string& address) { return browserBeforeNavigate(address); };
  events.new_window = [this](const std::string& address, bool by_player) { browserNewWindow(address, by_player); };
  events.page_changed = [this] { hand_off_bound_.PageChanged(); };
  browser = std::make_unique<WebView>(WebView::Look::kLoginArea, std::move(events));
  Place(browser->widget(), layout::kLoginBrowser);
  TARSEL_STARTUP_MARK("login browser");
}

TFormLogin::~TFormLogin() {
  // The game windows go first: their browsers must not outlive the store they share with this one.
  game_windows_.Clear();
}

gfx::Rgb TFormLogin::TransparentColorValue() const { return layout::kLoginColorKey; }

void TFormLogin::FormCreate() { RunStartupWork(*this, update_check_); }

void TFormLogin::SetUpLoginWindow() {
  SetCaption(kApplicationTitle);
  SetColor(TransparentColorValue());
  CutOutAlongPicture();
  // Known before the first navigation, whose address may already be the game site's server list.
  hand_off_hosts_ = HandOffHosts();
  // The page loads while the rest of the start-up work goes on.
  browser->Navigate(LoginPageUrl());
  TARSEL_STARTUP_MARK("login page asked");
}

void TFormLogin::CloseLoginWindow() { Close(); }

void TFormLogin::RunReplacementStep() {
  TARSEL_STARTUP_MARK("update check done");
  // A Linux update takes over in the same process's place (the new copy replaces the file before it starts), so
  // no copy is ever started to finish one.
}

void TFormLogin::CreateShortCuts() {
  WriteDesktopEntries(ExecutablePath());
  TARSEL_STARTUP_MARK("shortcut written");
}

void TFormLogin::PlaceBeforeFirstShow() {
  // Centred on the primary monitor, never left of or above it.
  const layout::Point at = layout::CenterOnDesktop(PrimaryMonitorArea(), layout::kLoginWidth, layout::kLoginHeight);
  gtk_window_move(window(), at.x, at.y);
}

void TFormLogin::CutOutAlongPicture() {
  SetTransparentKey(cut_out_.by_alpha() ? std::optional(color()) : std::nullopt);
  // Along the pictures as the display shows them: at a scale of 2, the outline of the 2x pictures.
  const int scale = gtk_widget_get_scale_factor(GTK_WIDGET(window()));
  cut_out_.Apply(face().ComposeFrame(kWholeWindow, scale), color(), scale);
}

void TFormLogin::imgBackgroudMouseDown() {
  // Any button starts the move; the window manager (or GDK, when there is none) moves it with the pointer from
  // where the press that is being handled was.
  const GdkEventOwner owned(gtk_get_current_event());
  GdkEvent* press = owned.get();
  if (!press) return;
  guint button = GDK_BUTTON_PRIMARY;
  gdk_event_get_button(press, &button);
  double x = 0, y = 0;
  gdk_event_get_root_coords(press, &x, &y);
  gtk_window_begin_move_drag(window(), static_cast<int>(button), static_cast<int>(x), static_cast<int>(y),
                             gdk_event_get_time(press));
}

void TFormLogin::imgCloseClick() { Close(); }

void TFormLogin::imgCloseMouseEnter() {
  imgClose.SetPicture(imgClose2);
  CutOutAlongPicture();
}

void TFormLogin::imgCloseMouseLeave() {
  imgClose.SetPicture(imgClose1);
  CutOutAlongPicture();
}

bool TFormLogin::browserBeforeNavigate(const std::string& address) {
  // Once per page: the engine does not tell a frame's navigation from the page's own, so a row of frames could
  // otherwise open a row of game windows.
  if (IsHandOffAddress(address, hand_off_hosts_) && hand_off_bound_.Take()) HandOff(address);
  // The login browser goes on to the address, hidden: the page that asked ends there (its scripts with it), and a
  // form it posted reaches the site.
  return false;
}

void TFormLogin::browserNewWindow(const std::string& address, bool by_player) {
  const auto hand_off = [this](const std::string& to) {
    if (hand_off_bound_.Take()) HandOff(to);
  };
  const auto open_in_desktop_browser = [this](const std::string& to) { OpenInDesktopBrowser(window(), to); };
  AnswerNewWindow(DecideNewWindow(address, by_player, hand_off_hosts_), address, hand_off, open_in_desktop_browser);
}

void TFormLogin::HandOff(const std::string& address) {
  Hide();
  game_windows_.Open(std::string(kApplicationTitle), address);
}

std::vector<TFormMain*> TFormLogin::GameWindows() const { return game_windows_.List(); }

}  // namespace tarsel::ui
