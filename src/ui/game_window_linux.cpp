#include "ui/game_window_linux.h"

#include "core/browser/hand_off.h"
#include "core/text/texts.h"
#include "platform_linux/glib_owners.h"
#include "services/event_loop.h"
#include "services/message_boxes.h"
#include "services/message_dialog_linux.h"
#include "ui/desktop_browser_linux.h"
#include "ui/skins.h"
#include "ui/web_context_linux.h"

namespace tarsel::ui {

TFormMain* FormMain = nullptr;

namespace {

constexpr int kDesignWidth = 706;
constexpr int kDesignHeight = 544;

const layout::GameLayout kDesign = layout::LayoutGameWindow(kDesignWidth, kDesignHeight);

// What "清理缓存" empties: what the Windows program's cache walk empties, the cached files and the cookies.
constexpr auto kClearedData = WebKitWebsiteDataTypes(WEBKIT_WEBSITE_DATA_DISK_CACHE | WEBKIT_WEBSITE_DATA_MEMORY_CACHE |
                                                     WEBKIT_WEBSITE_DATA_COOKIES);

void CacheCleared(GObject* manager, GAsyncResult* result, gpointer) {
  Guarded([&] {
    GError* raw_error = nullptr;
    webkit_website_data_manager_clear_finish(WEBKIT_WEBSITE_DATA_MANAGER(manager), result, &raw_error);
    // Whatever could not be removed stays; the player hears that the cache is empty all the same.
    const GErrorOwner error(raw_error);
    ShowInformation(kCacheCleared);
  });
}

}  // namespace

TFormMain::TFormMain()
    : Form(kDesignWidth, kDesignHeight, /*resizable=*/true),
      imgTitleLeft({kDesign.title_left, SkinId::kTitleLeft}),
      imgTitleMiddle({.bounds = kDesign.title_middle, .skin = SkinId::kTitleMiddle, .stretch = true}),
      imgTitleRight({kDesign.title_right, SkinId::kTitleRight}),
      imgClose(PictureControl::HotSpot(kDesign.close)),
      imgMax(PictureControl::HotSpot(kDesign.maximize)),
      imgMin(PictureControl::HotSpot(kDesign.minimize)),
      imgSetting(PictureControl::HotSpot(kDesign.setting)),
      imgFoot({.bounds = kDesign.foot, .skin = SkinId::kFoot, .stretch = true}),
      popmenuSetting(GObjectPtr<GtkWidget>::Adopt(gtk_menu_new())),
      browser_slot_(GObjectPtr<GtkWidget>::Adopt(gtk_box_new(GTK_ORIENTATION_VERTICAL, 0))) {
  for (PictureControl* c : {&imgTitleLeft, &imgTitleMiddle, &imgTitleRight, &imgClose, &imgMax, &imgMin, &imgSetting})
    pnlTitle.AddControl(*c);
  AddControl(imgFoot);
  Place(browser_slot_.get(), kDesign.browser);
  Place(pnlTitle.widget(), kDesign.title);

  // Captions as they stand: no access keys are made of them.
  for (const auto& [caption, chosen] : {std::pair{kRefreshItem, &TFormMain::mitemFreshClick},
                                        std::pair{kClearCacheItem, &TFormMain::mitemClearCacheClick}}) {
    GtkWidget* item = gtk_menu_item_new_with_label(caption);
    gtk_menu_shell_append(GTK_MENU_SHELL(popmenuSetting.get()), item);
    signals_.Connect<void()>(item, "activate", [this, chosen] { (this->*chosen)(); });
  }
  gtk_widget_show_all(popmenuSetting.get());
  gtk_menu_attach_to_widget(settings_menu(), GTK_WIDGET(window()), nullptr);

  imgClose.on_click = [this] { imgCloseClick(); };
  imgMax.on_click = [this] { imgMaxClick(); };
  imgMin.on_click = [this] { imgMinClick(); };
  imgSetting.on_click = [this] { imgSettingClick(); };

  signals_.Connect<gboolean(GdkEventConfigure*)>(
      window(), "configure-event",
      [this](GdkEventConfigure* event) {
        if (!minimised_) {
          // The size the desktop gave is the size the parts take; only a desktop that places nothing is answered.
          Relayout(event->width, event->height);
          AlignToWorkArea();
        }
        return FALSE;
      },
      FALSE);
  signals_.Connect<gboolean(GdkEventWindowState*)>(
      window(), "window-state-event",
      [this](GdkEventWindowState* event) {
        WindowStateChanged(*event);
        return FALSE;
      },
      FALSE);
  signals_.Connect<void(GParamSpec*)>(window(), "notify::is-active", [this](GParamSpec*) {
    if (gtk_window_is_active(window())) FormActivate();
  });
  work_area_watch_ = std::make_unique<WorkAreaWatch>([this] { AlignToWorkArea(); });
  Relayout(kDesignWidth, kDesignHeight);
}

TFormMain::~TFormMain() {
  signals_.DisconnectAll();
  work_area_watch_.reset();
  gtk_widget_destroy(popmenuSetting.get());
}

void TFormMain::FormCreate() { SetColor(layout::kGameBackground); }

void TFormMain::PlaceBeforeFirstShow() {
  WebView::Events events;
  // A top-up or forum link the player clicks opens in the desktop's browser; the game page hands off nothing.
  events.new_window = [this](const std::string& address, bool by_player) {
    if (DecideGameNewWindow(address, by_player) == NewWindowAction::kOpenInDesktopBrowser)
      OpenInDesktopBrowser(window(), address);
  };
  browser = std::make_unique<WebView>(WebView::Look::kGameArea, std::move(events));
  gtk_box_pack_start(GTK_BOX(browser_slot_.get()), browser->widget(), TRUE, TRUE, 0);
}

void TFormMain::ShowWindow() {
  AlignToWorkArea();
  gtk_window_maximize(window());
  Form::ShowWindow();
}

void TFormMain::FormActivate() {
  AskToBeMaximised();
  AlignToWorkArea();
}

void TFormMain::WindowStateChanged(const GdkEventWindowState& event) {
  const GdkWindowState state = event.new_window_state;
  minimised_ = (state & GDK_WINDOW_STATE_ICONIFIED) != 0;
  if (minimised_) return;
  if (event.changed_mask & GDK_WINDOW_STATE_ICONIFIED) AlignToWorkArea();
  // The window has no normal size: taken out of the maximised state (a key of the desktop's own), it asks once to
  // go back. A desktop that refuses sends no new state, so nothing is asked again until the next change.
  if ((event.changed_mask & GDK_WINDOW_STATE_MAXIMIZED) && !(state & GDK_WINDOW_STATE_FULLSCREEN)) AskToBeMaximised();
}

void TFormMain::AskToBeMaximised() {
  if (!visible() || minimised_ || !DesktopMaximisesWindows()) return;
  GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(window()));
  if (gdk && (gdk_window_get_state(gdk) & GDK_WINDOW_STATE_MAXIMIZED)) return;
  gtk_window_maximize(window());
}

void TFormMain::AlignToWorkArea() {
  // The primary monitor's work area, also while maximised; a minimised window keeps its place. A desktop that
  // maximises windows gives the window its place and size itself: the window takes them and never pushes back.
  if (minimised_ || DesktopMaximisesWindows()) return;
  const gfx::Rect area = PrimaryWorkArea();
  if (area.empty()) return;
  int x = 0, y = 0, width = 0, height = 0;
  gtk_window_get_position(window(), &x, &y);
  gtk_window_get_size(window(), &width, &height);
  if (gfx::Rect{x, y, x + width, y + height} == area) return;
  // The parts first, so that none of them holds the window at its old size.
  Relayout(area.width(), area.height());
  gtk_window_move(window(), area.left, area.top);
  gtk_window_resize(window(), area.width(), area.height());
  // GTK asks the X server only for what differs from its own last request; a window moved or sized from outside
  // is put back directly.
  if (GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(window())))
    gdk_window_move_resize(gdk, area.left, area.top, area.width(), area.height());
}

void TFormMain::Relayout(int width, int height) {
  // A move alone changes nothing inside the window.
  if (width == laid_out_width_ && height == laid_out_height_) return;
  laid_out_width_ = width;
  laid_out_height_ = height;
  const layout::GameLayout l = layout::LayoutGameWindow(width, height);
  imgTitleLeft.SetBounds(l.title_left);
  imgTitleMiddle.SetBounds(l.title_middle);
  imgTitleRight.SetBounds(l.title_right);
  imgSetting.SetBounds(l.setting);
  imgMin.SetBounds(l.minimize);
  imgMax.SetBounds(l.maximize);
  imgClose.SetBounds(l.close);
  imgFoot.SetBounds(l.foot);
  Place(face().widget(), {0, 0, width, height});
  Place(browser_slot_.get(), l.browser);
  Place(pnlTitle.widget(), l.title);
  // The stretched pictures change with the size: everything is drawn again, not only what a new size uncovers.
  gtk_widget_queue_draw(face().widget());
  gtk_widget_queue_draw(pnlTitle.widget());
}

layout::Point TFormMain::SettingsMenuPoint() const {
  int x = 0, y = 0;
  if (GdkWindow* title = gtk_widget_get_window(pnlTitle.widget())) gdk_window_get_origin(title, &x, &y);
  return {x + imgSetting.bounds().left, y + imgSetting.bounds().top + layout::kSettingsMenuDrop};
}

void TFormMain::ConfirmCloseAndQuit() {
  if (RunMessageDialog(window(), kCloseQuestionCaption, kCloseQuestion, DialogIcon::kQuestion,
                       DialogButtons::kOkCancel) != GTK_RESPONSE_OK)
    return;
  Hide();
  RequestQuit();
}

void TFormMain::CloseRequested() { ConfirmCloseAndQuit(); }

void TFormMain::imgCloseClick() { ConfirmCloseAndQuit(); }

void TFormMain::imgMaxClick() {
  gtk_window_maximize(window());
  AlignToWorkArea();
}

void TFormMain::imgMinClick() { gtk_window_iconify(window()); }

void TFormMain::imgSettingClick() {
  const gfx::Rect& at = imgSetting.bounds();
  const GdkRectangle point{at.left, at.top + layout::kSettingsMenuDrop, 1, 1};
  gtk_menu_popup_at_rect(settings_menu(), gtk_widget_get_window(pnlTitle.widget()), &point, GDK_GRAVITY_NORTH_WEST,
                         GDK_GRAVITY_NORTH_WEST, nullptr);
}

void TFormMain::mitemFreshClick() {
  if (browser) browser->Refresh();
}

void TFormMain::mitemClearCacheClick() {
  webkit_website_data_manager_clear(SharedWebsiteData(), kClearedData, 0, nullptr, &CacheCleared, nullptr);
}

}  // namespace tarsel::ui
